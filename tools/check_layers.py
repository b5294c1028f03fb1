#!/usr/bin/env python3
"""Checks every #include under src/ against the layer order declared in src/layers.txt.

An include may point into the including file's own folder or into a folder on a lower line;
one into a sibling (same line) or a higher line fails, and so does a widget header outside the
folders marked "widgets:". Prints each offence as file:line and exits 1 when there is any.
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport")


def read_layers(path):
    layers = {}  # folder -> (rank, may use widgets)
    rank = 0
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        widgets = line.startswith("widgets:")
        if widgets:
            line = line[len("widgets:"):]
        for folder in line.split():
            if folder in layers:
                sys.exit(f"{path}: folder {folder} is declared twice")
            layers[folder] = (rank, widgets)
        rank += 1
    return layers


def layer_of(relative, layers):
    """The declared folder that holds a path relative to src/ (the longest match)."""
    best = None
    for folder in layers:
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def widget_headers(qt_dirs):
    names = set()
    for d in qt_dirs:
        p = pathlib.Path(d)
        if p.is_dir():
            names.update(f.name for f in p.iterdir())
    return names


def is_widget_include(name, widget_names):
    if name.split("/")[0] in WIDGET_MODULES or name.startswith("qcustomplot"):
        return True
    return "/" not in name and name in widget_names


def check(src, layers, widget_names):
    errors = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        own = layer_of(relative, layers)
        if own is None:
            errors.append(f"{path}:1: the folder of this file is not declared in layers.txt")
            continue
        own_rank, own_widgets = layers[own]
        for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            kind, name = m.groups()
            if kind == "<":
                if not own_widgets and is_widget_include(name, widget_names):
                    errors.append(f"{path}:{number}: widget header <{name}> outside the widget "
                                  f"folders (layer {own})")
                continue
            if not (src / name).is_file():
                continue  # generated or third-party header
            target = layer_of(name, layers)
            if target is None or target == own:
                continue
            target_rank = layers[target][0]
            if target_rank > own_rank:
                errors.append(f"{path}:{number}: {own} includes {name} from the higher layer "
                              f"{target}")
            elif target_rank == own_rank:
                errors.append(f"{path}:{number}: {own} includes {name} from its sibling layer "
                              f"{target}")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--src", required=True, type=pathlib.Path)
    parser.add_argument("--widget-headers", nargs="*", default=[],
                        help="folders whose header names count as widget headers")
    args = parser.parse_args()
    layers = read_layers(args.src / "layers.txt")
    errors = check(args.src, layers, widget_headers(args.widget_headers))
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) against the layer order of {args.src / 'layers.txt'}")
        return 1
    print(f"layers: every include under {args.src} follows layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
