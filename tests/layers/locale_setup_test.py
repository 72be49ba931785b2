#!/usr/bin/env python3
"""The locales of the suite on a machine that has none of them: scripts/locales generates them into a
folder without root, names that folder, and a process given it as LOCPATH writes and reads the decimal
comma under it_IT.UTF-8 and de_DE.UTF-8."""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

PROBE = ("import locale, sys\n"
         "locale.setlocale(locale.LC_ALL, sys.argv[1])\n"
         "print(locale.localeconv()['decimal_point'], locale.atof('1234,5'))\n")


class LocaleSetup(unittest.TestCase):
    def test_generated_into_a_folder_and_used_through_locpath(self):
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "locales")
            result = subprocess.run([SCRIPT, folder, "--always"], capture_output=True, text=True)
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
            again = subprocess.run([SCRIPT, folder, "--always"], capture_output=True, text=True)
            self.assertEqual((again.returncode, again.stdout), (0, folder + "\n"), again.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    args, rest = parser.parse_known_args()
    SCRIPT = args.script
    unittest.main(argv=[sys.argv[0], *rest])
