#!/usr/bin/env bash
# Fails when a source file of the product includes a header of a layer above its own, or
# when a folder of sources is not on the list of layers.
# usage: check_layers.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_ROOT}

# Each layer and the layers it may include, lowest first. The front ends sit on top.
declare -A may_include=(
  [platform]=""
  [bitmatrix]="platform"
  [random]="bitmatrix platform"
  [cipher]="random bitmatrix platform"
  [cryptanalysis]="blockio cipher random bitmatrix platform"
  [blockio]="cipher random bitmatrix platform"
  [keystore]="cipher random bitmatrix platform"
  [console]="keystore blockio cipher random bitmatrix platform"
  [pictures]="cryptanalysis blockio cipher random bitmatrix platform"
  [cli]="pictures console keystore blockio cryptanalysis cipher random bitmatrix platform"
  [web]="pictures cryptanalysis keystore blockio cipher random bitmatrix platform"
  [python]="pictures cryptanalysis keystore blockio cipher random bitmatrix platform"
)
# Harnesses and tools that may use any layer; they are not part of the product.
harnesses=" tests bench fuzz docs packaging man build "

bad=0
for dir in "$root"/*/; do
  layer=$(basename "$dir")
  case "$harnesses" in *" $layer "*) continue ;; esac
  [[ $layer == build* ]] && continue
  sources=$(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  [ -n "$sources" ] || continue
  if [[ ! -v may_include[$layer] ]]; then
    echo "layering: $layer/ holds sources but is not a known layer (add it to $0)"
    bad=1
    continue
  fi
  allowed=" $layer ${may_include[$layer]} "
  while IFS= read -r file; do
    while IFS=: read -r line target; do
      used=${target%%/*}
      case "$allowed" in
        *" $used "*) ;;
        *)
          echo "layering: ${file#"$root"/}:$line includes $target, from a layer above $layer"
          bad=1
          ;;
      esac
    done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' "$file" |
      sed -E 's/^([0-9]+):.*"([^"]+)"$/\1:\2/')
  done <<<"$sources"
done
if [ $bad -ne 0 ]; then
  exit 1
fi
echo "layering: every include runs downward"
