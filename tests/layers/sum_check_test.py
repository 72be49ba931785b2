#!/usr/bin/env python3
"""scripts/check-sums on small trees: every sum of amounts made in a double is named with its file, line
and variable; sums in core::Money, doubles that are not summed, sums of other types and a double marked
as no amount pass."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

CHECK_SUMS = os.environ.get("CHECK_SUMS", "")

# The body of a function on the lines after the first of src/core/x.cpp, and the (line, variable) the check
# names, lines counted from the body's first.
CASES = [
    ("double total = 0;\nfor (const Due &d : dues) total += d.Amount;", [(2, "total")]),
    ("double balance = 0;\nbalance -= r.Avere;", [(2, "balance")]),
    ("double a = 0, sum = 0;\nsum += x;", [(2, "sum")]),
    ("std::array<double, 4> taxable{};\ntaxable[k] += line.TaxableAmount;", [(2, "taxable")]),
    ("std::vector<double> vat(5);\nvat[i] += v;", [(2, "vat")]),
    ("std::array<double, 4> taxable{}, vat{};\nvat[k] += v;", [(2, "vat")]),
    ("std::map<std::string, double> byCode;\nbyCode[code] += amount;", [(2, "byCode")]),
    ("auto running = 0.0;\nrunning += d;", [(2, "running")]),
    ("double saldo = 0;\nsaldo = saldo + r.Dare - r.Avere;", [(2, "saldo")]),
    ("double saldo = 0;\nsaldo = (r.Dare + saldo) - r.Avere;", [(2, "saldo")]),
    ("s.Rec.Balance = s.Rec.Balance - m.Dare + m.Avere;", [(1, "Balance")]),
    ("const double total = r.Taxable + r.Vat;", [(1, "total")]),
    ("const double t = std::accumulate(v.begin(), v.end(), 0.0);", [(1, "std::accumulate")]),
    ("Totals totals;\ntotals.vat += line.VatAmount;", [(2, "vat")]),
    # Exact sums, single amounts, other types and marked doubles pass.
    ("core::Money total;\nfor (const Due &d : dues) total += core::Money::FromDouble(d.Amount);", []),
    ("MoneyTotals totals;\ntotals.vat += core::Money::FromDouble(line.VatAmount);", []),
    ("double total = 0;\n{ core::Money total; total += m; }", []),
    ("const double amount = r.Amount;\nconst double rate = a * b / 100;", []),
    ("int count = 0;\ncount += 3;\nstd::string line;\nline += \"x\";", []),
    ("double x = 0;\nx = x * 10 + d;\nx = -x;", []),
    ("double y = 0;\ny += h;   // not an amount: millimetres down the page", []),
    ("double sum = 0;\n// not an amount: percentages\nsum += r.Pct + r.Extra;", []),
    ("// total += amount in a comment\nconst char *t = \"total += amount\";", []),
    ("const long n = std::accumulate(v.begin(), v.end(), 0L);", []),
]

HEADER = """#pragma once
#include "core/money.h"
struct Totals {
    double taxable = 0;
    double vat = 0;
};
struct Account {
    double Balance = 0;
};
struct MoneyTotals {
    core::Money taxable, vat;
};
"""


def load_script():
    loader = importlib.machinery.SourceFileLoader("check_sums", CHECK_SUMS)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def make_tree(root, body):
    os.makedirs(os.path.join(root, "src", "core"))
    with open(os.path.join(root, "src", "core", "totals.h"), "w", encoding="utf-8") as f:
        f.write(HEADER)
    with open(os.path.join(root, "src", "core", "money.h"), "w", encoding="utf-8") as f:
        f.write("#pragma once\nnamespace core { class Money {}; }\n")
    path = os.path.join(root, "src", "core", "x.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write('#include "core/totals.h"\nvoid F() {\n' + body + "\n}\n")
    return path


def run(root):
    return subprocess.run([sys.executable, CHECK_SUMS, "--root", root], capture_output=True, text=True)


class SumCheck(unittest.TestCase):
    def test_each_double_sum_is_named_and_the_others_pass(self):
        script = load_script()
        for body, expected in CASES:
            with self.subTest(body=body), tempfile.TemporaryDirectory() as root:
                make_tree(root, body)
                tree = script.Tree(root)
                found = script.Checker(tree, tree.source("core/x.cpp")).check()
                self.assertEqual([(line - 2, name) for line, name, _ in found], expected)

    def test_the_run_names_file_and_line_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, "core::Money total;\ntotal += m;")
            result = run(root)
            self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
            make_tree_again = os.path.join(root, "src", "core", "y.cpp")
            with open(make_tree_again, "w", encoding="utf-8") as f:
                f.write("void G() {\n    double total = 0;\n    total += d.Amount;\n}\n")
            result = run(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, "src/core/y.cpp:3: total: += on a double\n")
            self.assertIn("core::Money", result.stderr)


if __name__ == "__main__":
    unittest.main()
