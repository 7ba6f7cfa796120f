#!/usr/bin/env bash
# What a phone downloads for the browser build: each file raw, gzip'd and brotli'd (as a web
# server would send it), and the sum against the 10 MB goal.
set -euo pipefail
dir=${1:-build/web}
GOAL_BYTES=$((10 * 1000 * 1000))

have_brotli=0
command -v brotli >/dev/null && have_brotli=1
total_raw=0 total_gzip=0 total_brotli=0
printf '%-22s %12s %12s %12s\n' file bytes gzip brotli
for file in "$dir"/*; do
  [[ -f "$file" ]] || continue
  raw=$(stat -c %s "$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  br=-
  if ((have_brotli)); then
    br=$(brotli -q 11 -c "$file" | wc -c)
    total_brotli=$((total_brotli + br))
  fi
  total_raw=$((total_raw + raw))
  total_gzip=$((total_gzip + gz))
  printf '%-22s %12s %12s %12s\n' "$(basename "$file")" "$raw" "$gz" "$br"
done
((have_brotli)) || total_brotli=-
printf '%-22s %12s %12s %12s\n' total "$total_raw" "$total_gzip" "$total_brotli"
if ((total_gzip > GOAL_BYTES)); then
  echo "web sizes: $total_gzip bytes gzip'd, over the goal of $GOAL_BYTES" >&2
fi
