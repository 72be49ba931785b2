#!/usr/bin/env python3
"""The scripts that keep numbers free of the process locale.

NumberCheck: scripts/check-numbers on small sources: every call that reads or writes the decimal separator
of the process locale, and every reader of typed numbers other than the program's own (Qt's validators and
spin boxes, QLocale's readers, QString's readers of what a control holds), is named with its file and line,
also when planted in a copy of one of the program's own files; the locale-free conversions, comments and
texts that only mention such a call pass.

LocaleSetup: the locales of the suite on a machine that has none of them: scripts/locales generates them
into the build folder it is given, without root, names that folder, and a process given it as LOCPATH writes
and reads the decimal comma under it_IT.UTF-8 and de_DE.UTF-8; the source tree is never given them."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

# The scripts under test, named by the test's environment.
CHECK_NUMBERS = os.environ.get("CHECK_NUMBERS", "")
LOCALES = os.environ.get("LOCALES", "")

# One line of C++ on line 2 of src/core/x.cpp, and the call the check names (None: it passes).
CASES = [
    ('double v = std::strtod(text.c_str(), nullptr);', "strtod"),
    ('double v = strtof(text.c_str(), &end);', "strtof"),
    ('double v = atof(s);', "atof"),
    ('double v = std::stod(s);', "stod"),
    ('std::snprintf(b, sizeof b, "%.17g", d);', "snprintf"),
    ('std::snprintf(b, sizeof b, "%.*f", 2, d);', "snprintf"),
    ('std::snprintf(b, sizeof b,\n   "%8.2lf", d);', "snprintf"),
    ("std::printf(\"%'d\", n);", "printf"),
    ('std::snprintf(b, sizeof b, format, d);', "snprintf"),
    ('std::sscanf(s, "%lf", &d);', "sscanf"),
    ('auto t = std::to_string(1.5);', "to_string"),
    ('auto t = std::to_string(static_cast<double>(n));', "to_string"),
    ('std::locale::global(user);', "std::locale::global"),
    ('out.imbue(user);', ".imbue("),
    ('QString t = QLocale::system().toString(d);', "QLocale::system("),
    # Readers of typed numbers that are not the program's own.
    ('auto *sizes = new QDoubleValidator(1, 1638, 2, size);', "QDoubleValidator"),
    ('box->setValidator(new QIntValidator(1, 99, box));', "QIntValidator"),
    ('auto *zoom = new QSpinBox(form);', "QSpinBox"),
    ('QDoubleSpinBox *rate = nullptr;', "QDoubleSpinBox"),
    ('double v = QLocale().toDouble(field->displayText());', "QLocale::toDouble"),
    ('QLocale italian(QLocale::Italian); int n = italian.toInt(s);', "QLocale::toInt"),
    ('int n = field->text().toInt();', "text().toInt"),
    ('double d = combo->currentText().trimmed().toDouble(&ok);', "currentText().toDouble"),
    ('long n = box->text().left(digits).toLong();', "text().toLong"),
    # Locale-free: integers, Qt's C-locale conversions, the program's own, comments and texts.
    ('#include <QSpinBox>', None),
    ('class AmountValidator : public QValidator {}; QAbstractSpinBox *spin = nullptr;', None),
    ('int n = QString::fromStdString(stored).toInt(); auto v = shell::WholeNumberIn(box);', None),
    ('QString t = QLocale(QLocale::Italian).toString(date); QLocale::setDefault(t);', None),
    ('std::snprintf(b, sizeof b, "%04d-%s %%f", n, s);', None),
    ('int n = std::atoi(s); long l = std::strtol(s, nullptr, 10);', None),
    ('auto t = std::to_string(count + 1);', None),
    ('double v = QString(s).toDouble(); QString t = QString::number(v);', None),
    ('double v = isam::ReadDouble(s); auto t = isam::DoubleText(v);', None),
    ('// std::strtod would read a comma here', None),
    ('const char *hint = "use strtod(\\"%f\\")";', None),
    ('double v = parser.atof(s);', None),
]


def run(root):
    return subprocess.run([sys.executable, CHECK_NUMBERS, "--root", root], capture_output=True, text=True)


def load_script():
    loader = importlib.machinery.SourceFileLoader("check_numbers", CHECK_NUMBERS)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


class NumberCheck(unittest.TestCase):
    def test_each_locale_dependent_call_is_named_and_the_others_pass(self):
        script = load_script()
        for source, call in CASES:
            with self.subTest(source=source):
                found = script.check_text("#include <cstdio>\n" + source + "\n")
                self.assertEqual([(line, name) for line, name, _ in found], [] if call is None else [(2, call)])

    def test_the_run_names_file_and_line_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "core"))
            path = os.path.join(root, "src", "core", "x.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("#include <cstdlib>\nint n = std::atoi(s);\n")
            result = run(root)
            self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
            with open(path, "a", encoding="utf-8") as f:
                f.write("double v = std::atof(s);\n")
            result = run(root)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "src/core/x.cpp:3: atof: reads the decimal separator of LC_NUMERIC\n")

    def test_a_reader_planted_in_a_copy_of_a_source_file_is_named(self):
        tree = os.path.dirname(os.path.dirname(os.path.abspath(CHECK_NUMBERS)))
        with open(os.path.join(tree, "src", "shell", "popups.cpp"), encoding="utf-8") as f:
            lines = f.read().split("\n")
        at = next(i for i, line in enumerate(lines) if "setEditable(true);" in line) + 1
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "shell"))
            path = os.path.join(root, "src", "shell", "popups.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            result = run(root)
            self.assertEqual((result.returncode, result.stdout), (0, ""), result.stdout)
            planted = lines[:at] + ["    size->setValidator(new QDoubleValidator(1, 1638, 2, size));",
                                    "    const double points = size->currentText().toDouble();"] + lines[at:]
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(planted))
            result = run(root)
        self.assertEqual(result.returncode, 1)
        self.assertEqual([line.split(": ")[:2] for line in result.stdout.splitlines()],
                         [[f"src/shell/popups.cpp:{at + 1}", "QDoubleValidator"],
                          [f"src/shell/popups.cpp:{at + 2}", "currentText().toDouble"]])


PROBE = ("import locale, sys\n"
         "locale.setlocale(locale.LC_ALL, sys.argv[1])\n"
         "print(locale.localeconv()['decimal_point'], locale.atof('1234,5'))\n")


class LocaleSetup(unittest.TestCase):
    def test_generated_into_a_folder_and_used_through_locpath(self):
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "locales")
            result = subprocess.run([LOCALES, root, "--always"], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, folder + "\n")
            environment = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
            environment["LOCPATH"] = folder
            for name in ("it_IT.UTF-8", "de_DE.UTF-8"):
                with self.subTest(locale=name):
                    probe = subprocess.run([sys.executable, "-c", PROBE, name], env=environment,
                                           capture_output=True, text=True)
                    self.assertEqual(probe.returncode, 0, probe.stderr)
                    self.assertEqual(probe.stdout, ", 1234.5\n")
            # A second run finds them made and makes nothing again.
            again = subprocess.run([LOCALES, root, "--always"], capture_output=True, text=True)
            self.assertEqual((again.returncode, again.stdout), (0, folder + "\n"), again.stderr)

    def test_never_generated_into_the_source_tree(self):
        tree = os.path.dirname(os.path.dirname(os.path.abspath(LOCALES)))
        for target in (tree, os.path.join(tree, "src")):
            with self.subTest(target=target):
                result = subprocess.run([LOCALES, target, "--always"], capture_output=True, text=True)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertIn("is not a build folder", result.stderr)
                self.assertFalse(os.path.exists(os.path.join(target, "locales")))


if __name__ == "__main__":
    unittest.main()
