#!/usr/bin/env bash
# Renders the PNG icons of the hicolor theme from the one SVG (needs rsvg-convert).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" example.kez.Konfigsoftware.svg -o "png/$size.png"
done
