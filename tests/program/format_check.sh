#!/usr/bin/env bash
# The C++ sources follow the project's style (.clang-format, clang-format
# 14): lists each place that differs and fails if there is one. Usage:
# format_check.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
cd "$1"
mapfile -t files < <(find app bench examples gen include lib python read search tests tree util \
                          \( -name '*.cpp' -o -name '*.hpp' \) -not -path '*/out/*' | sort)
"$2" --dry-run -Werror --style=file "${files[@]}"
