#!/usr/bin/env bash
# Fails on an include that reaches up the layers (app -> scene -> game folders -> engine) and
# names each one as file:line. The build refuses most of them by itself, since every layer
# compiles against an include root that holds only the folders it may see; this also catches what
# an include root cannot hide: paths with "..", and SDL, OpenAL or Box2D headers from the game.
#
#   tools/check-layers.sh            every C++ file in the repository (tracked or new)
#   tools/check-layers.sh FILE...    just these
set -euo pipefail
cd "$(dirname "$0")/.."

game='round|enemies|menus|progress|effects|sound'
# Headers of the libraries only the engine talks to.
engine_only='^(SDL2?/|SDL(_[A-Za-z0-9_]+)?\.h$|AL/|(al|alc|alext|efx)\.h$|box2d/|Box2D/)'

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    grep -E "^(engine|$game|scene|app)/" || true)
fi

# What an include names, seen from the source root: as written, and where a ".." in it leads from
# the including file's folder or from an include root.
targets() {
  local file=$1 path=$2
  echo "$path"
  if [[ $path == *..* ]]; then
    realpath -m --relative-to=. "$(dirname "$file")/$path"
    realpath -m --relative-to=. "$path"
  fi
}

# Why including `path` from `file` breaks the layers, or nothing.
violation() {
  local file=$1 path=$2 top
  local layer=${file%%/*}
  for target in $(targets "$file" "$path"); do
    top=${target%%/*}
    case $layer in
      engine)
        if [[ $top =~ ^($game|scene|app)$ ]]; then
          echo "the engine includes a header from $top/"
          return
        fi
        ;;
      round | enemies | menus | progress | effects | sound)
        if [[ $top == scene || $top == app ]]; then
          echo "a game folder includes a header from $top/"
          return
        fi
        if [[ $target =~ $engine_only ]]; then
          echo "a game folder includes <$path>, which only the engine may use"
          return
        fi
        ;;
      scene)
        if [[ $top == app ]]; then
          echo "the scene includes a header from app/"
          return
        fi
        ;;
    esac
  done
}

status=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+) ]] || continue
    why=$(violation "$file" "${BASH_REMATCH[1]}")
    if [ -n "$why" ]; then
      echo "$file:$line: $why" >&2
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done
if [ "$status" -ne 0 ]; then
  echo "check-layers: app -> scene -> game folders -> engine; includes may only point down" >&2
fi
exit "$status"
