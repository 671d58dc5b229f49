#!/usr/bin/env bash
# Lays out the C++ sources (src, tests, tools) as .clang-format says, with clang-format 14, Debian 12's. With --check
# it changes nothing and fails on the first run that finds a file laid out otherwise, naming every such file: the
# test command runs it so, before it builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

formatter="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$formatter" ]; then
    echo "clang-format 14 is needed (scripts/setup.sh installs it)" >&2
    exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
        ':!:tests/e2e/*')
else
    mapfile -t files < <(find src tests tools -path tests/e2e -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

if [ "${1:-}" != "--check" ]; then
    "$formatter" -i -- "${files[@]}"
    exit 0
fi

mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} \
    sh -c '"$0" --dry-run -Werror -- "$1" >/dev/null 2>&1 || echo "$1"' "$formatter" {} | sort)
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "These files are not laid out as .clang-format says (run scripts/format.sh):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
