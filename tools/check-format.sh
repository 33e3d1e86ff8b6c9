#!/usr/bin/env bash
# Fails when a C++ file in the repository is not as clang-format (with the repository's
# .clang-format) would write it, and shows where. `make format` rewrites them.
#
#   tools/check-format.sh            every tracked .cpp and .h
#   tools/check-format.sh FILE...    just these
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format="${CLANG_FORMAT:-clang-format}"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0

if ! "$clang_format" --dry-run -Werror "${files[@]}"; then
  echo "check-format: files above differ from clang-format's layout; run 'make format'" >&2
  exit 1
fi
