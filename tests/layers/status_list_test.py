#!/usr/bin/env python3
"""The statuses of the archive library as the code answers them and as the design guide and the library's
header tell them: the enumeration isam::Status of src/isam/vmx.h, the list in that header's comment, and the
table of docs/DESIGN.md name the same numbers, each with the same name; no comment of the library gives a
status a number another status has."""

import re
import sys
import unittest
from pathlib import Path

ROOT = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]


def enum_statuses(header):
    body = re.search(r"enum Status : int \{(.*?)\};", header, re.S).group(1)
    return {name: int(value) for name, value in re.findall(r"(k\w+)\s*=\s*(\d+)", body)}


def comment_statuses(header):
    block = header[header.index("// Statuses:"):header.index("#pragma once")]
    return {int(n) for n in re.findall(r"^//\s+(\d+) ", block, re.M)} | {
        int(n) for n in re.findall(r"\s{2,}(\d+) [a-z]", block)}


def guide_statuses(guide):
    return {name: int(number) for number, name in re.findall(r"^\| (\d+) \| `(k\w+)` \|", guide, re.M)}


class StatusList(unittest.TestCase):
    def setUp(self):
        self.header = (ROOT / "src/isam/vmx.h").read_text(encoding="utf-8")
        self.guide = (ROOT / "docs/DESIGN.md").read_text(encoding="utf-8")
        self.code = enum_statuses(self.header)

    def test_the_guide_names_each_status_by_the_number_the_code_answers(self):
        self.assertIn("kAccessDenied", self.code)
        self.assertEqual(guide_statuses(self.guide), self.code)

    def test_the_header_lists_every_status_of_the_code(self):
        self.assertEqual(comment_statuses(self.header), set(self.code.values()))

    def test_no_text_gives_a_status_the_number_of_another(self):
        # "answers 112 (`isam::kAccessDenied`" and the like: a number beside a status's name.
        names = {number: name for name, number in self.code.items()}
        sources = [ROOT / "docs/DESIGN.md"] + sorted((ROOT / "src/isam").glob("*.h"))
        for path in sources:
            text = path.read_text(encoding="utf-8")
            for number, name in re.findall(r"\b(\d{1,3})\b[^.\n|]{0,12}?`?(?:isam::)?(k[A-Z]\w+)", text):
                if name in self.code:
                    self.assertEqual(int(number), self.code[name],
                                     f"{path.relative_to(ROOT)}: {number} named as {name}, which is "
                                     f"{self.code[name]} ({names.get(int(number), 'no status')} is {number})")


if __name__ == "__main__":
    unittest.main()
