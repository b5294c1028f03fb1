#!/usr/bin/env python3
"""Plants includes against the layer order into a copy of src/ and expects the layer check to
name each one, and to pass the copy as it is."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools" / "check_layers.py"

# (file under src/, line to add, what the check must say)
PLANTED = [
    ("cli/cmd_diff.cpp", '#include "gui/report/report_actions.h"',
     "cli includes gui/report/report_actions.h from the higher layer gui/report"),
    ("cli/cmd_history.cpp", "#include <QWidget>", "widget header <QWidget> outside the widget"),
    ("history/transfer_history.cpp", '#include "shell/workbench.h"',
     "history includes shell/workbench.h from the higher layer shell"),
    ("live/start_poller.cpp", '#include "translation/language_list.h"',
     "live includes translation/language_list.h from its sibling layer translation"),
    ("shell/workbench.cpp", '#include "diagnostics/diagnostic_bundle.h"',
     "shell includes diagnostics/diagnostic_bundle.h from the higher layer diagnostics"),
]


def run(src):
    return subprocess.run([sys.executable, str(CHECK), "--src", str(src), "--widget-headers"]
                          + sys.argv[1:], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        shutil.copytree(ROOT / "src", src)
        clean = run(src)
        if clean.returncode != 0:
            failures.append("the unchanged tree fails:\n" + clean.stdout)
        for relative, include, expected in PLANTED:
            path = src / relative
            original = path.read_text(encoding="utf-8")
            path.write_text(original + include + "\n", encoding="utf-8")
            result = run(src)
            path.write_text(original, encoding="utf-8")
            if result.returncode == 0 or expected not in result.stdout:
                failures.append(f"{relative} + {include}: expected \"{expected}\", got:\n"
                                + result.stdout)
    for f in failures:
        print(f)
    if failures:
        return 1
    print(f"layer check: the tree passes and all {len(PLANTED)} planted includes are named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
