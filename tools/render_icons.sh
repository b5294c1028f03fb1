#!/usr/bin/env bash
# Renders the PNG icons of the hicolor theme from the SVGs (needs rsvg-convert): the program's
# icon into png/, the .kez file type's into mimetypes/.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
mkdir -p png mimetypes
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" example.kez.Konfigsoftware.svg -o "png/$size.png"
  rsvg-convert -w "$size" -h "$size" application-x-kez-konfiguration.svg -o "mimetypes/$size.png"
done
