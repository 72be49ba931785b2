#!/usr/bin/env python3
"""The layer check on small trees of its own: a clean tree passes; each wrong-way include fails, naming
the file, the line and the rule."""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
QT_HEADERS = None

# Every layer with includes that keep to the rules, Qt headers of the allowed modules among them.
CLEAN_TREE = {
    "src/isam/vmx.h": "#include <string>\n",
    "src/isam/reads.cpp": '#include "vmx.h"\n#include "isam/vmx.h"\n',
    "src/platform/beep.h": "",
    "src/platform/desktop.h": "#include <QString>\n",
    "src/platform/print.h": '#include "platform/beep.h"\n#include <QScrollArea>\n',
    "src/core/state.h": '#include "isam/vmx.h"\n#include "platform/beep.h"\n#include "platform/desktop.h"\n'
                        "#include <QString>\n#include <vector>\n",
    "src/shell/forms.h": '#include "core/state.h"\n#include "platform/print.h"\n#include <QWidget>\n',
    "src/masterdata/chart.h": '#include "core/state.h"\n',
    "src/masterdata/forms/register.h": "",
    "src/company/company.h": '#include "masterdata/chart.h"\n#include "platform/beep.h"\n#include <QDate>\n',
    "src/company/forms/register.h": "",
    "src/company/forms/scelta.h": '#include "shell/forms.h"\n',
    "src/company/forms/scelta.cpp": '#include "scelta.h"\n#include "company/company.h"\n#include "register.h"\n'
                                    '#include "platform/print.h"\n#include <QLineEdit>\n#include <QPrinter>\n',
    "src/app/main.cpp": '#include "company/forms/register.h"\n#include "masterdata/forms/register.h"\n'
                        '#include "company/company.h"\n#include "shell/forms.h"\n#include <QApplication>\n',
}

# A file added to the clean tree, its include on line 2, and the rule the check names.
WRONG_WAY = [
    ("src/core/x.cpp", '#include "shell/forms.h"', "core includes only core"),
    ("src/core/x.cpp", '#include "../shell/forms.h"', "core includes only core"),
    ("src/core/x.cpp", '#include "platform/print.h"', "core includes only core"),
    ("src/core/x.cpp", "#include <QtWidgets/QWidget>", "no QtWidgets or QtPrintSupport header"),
    ("src/isam/x.cpp", '#include "core/state.h"', "isam includes only isam"),
    ("src/platform/x.cpp", '#include "core/state.h"', "platform includes only platform"),
    ("src/shell/x.cpp", '#include "company/company.h"', "shell includes only"),
    ("src/company/x.cpp", "#include <QLineEdit>", "no QtWidgets or QtPrintSupport header"),
    ("src/company/x.cpp", "#include <QPrinter>", "no QtWidgets or QtPrintSupport header"),
    ("src/company/x.cpp", '#include "shell/forms.h"', "no shell/ header"),
    ("src/company/x.cpp", '#include "forms/scelta.h"', "no forms/ header"),
    ("src/company/x.cpp", '#include "platform/printers.h"', "no platform/print.h or platform/printers.h"),
    ("src/company/forms/y.cpp", '#include "masterdata/forms/register.h"', "no other subsystem's forms/ header"),
    ("src/app/x.cpp", '#include "company/forms/scelta.h"', "only its forms/register.h"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root, *extra):
    return subprocess.run([sys.executable, SCRIPT, "--root", root, "--qt-headers", QT_HEADERS, *extra],
                          capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def check_tree(self, files, *extra):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**CLEAN_TREE, **files})
            return run_check(root, *extra)

    def test_a_clean_tree_passes(self):
        result = self.check_tree({})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("src/", result.stdout)

    def test_each_wrong_way_include_fails_naming_file_line_and_rule(self):
        for path, include, rule in WRONG_WAY:
            with self.subTest(path=path, include=include):
                result = self.check_tree({path: "#include <string>\n" + include + "\n"})
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                lines = [line for line in result.stdout.splitlines() if line.startswith("src/")]
                self.assertEqual(len(lines), 1, result.stdout)
                self.assertTrue(lines[0].startswith(path + ":2: includes " + include[len("#include "):]), lines[0])
                self.assertIn(rule, lines[0])

    def test_a_folder_in_no_layer_fails(self):
        result = self.check_tree({"src/tools/x.cpp": "#include <string>\n"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/tools/x.cpp: is in no layer", result.stdout)

    def test_a_subsystem_not_yet_split_is_left_out_only_when_asked(self):
        unsplit = {"src/parties/party.cpp": "#include <QLineEdit>\n"}
        self.assertEqual(self.check_tree(unsplit).returncode, 1)
        result = self.check_tree(unsplit, "--skip-unsplit")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("src/parties not checked", result.stdout)
        # What includes it from below is checked all the same.
        result = self.check_tree({**unsplit, "src/shell/x.cpp": '#include "parties/party.h"\n'}, "--skip-unsplit")
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/shell/x.cpp:1:", result.stdout)

    def test_without_qt_headers_the_check_cannot_run(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            result = subprocess.run([sys.executable, SCRIPT, "--root", root, "--qt-headers", root],
                                    capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--qt-headers", required=True)
    args, rest = parser.parse_known_args()
    SCRIPT = args.script
    QT_HEADERS = args.qt_headers
    unittest.main(argv=[sys.argv[0], *rest])
