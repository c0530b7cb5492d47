#!/usr/bin/env bash
# Fails when a source file of the product includes a header of a layer above its own, or
# when a folder of sources is not on the list of layers. A layer may be a sub-folder of
# another (engine/kernels below engine): a file or an include belongs to the deepest
# layer its path lies in.
# usage: check_layers.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_ROOT}

# Each layer and the layers it may include, lowest first. The front ends sit on top.
declare -A may_include=(
  [platform]=""
  [bitmatrix]="platform"
  [random]="bitmatrix platform"
  [cipher]="random bitmatrix platform"
  [engine/kernels]="cipher bitmatrix platform"
  [engine]="engine/kernels cipher random bitmatrix platform"
  [blockio]="engine engine/kernels cipher random bitmatrix platform"
  [cryptanalysis]="blockio engine engine/kernels cipher random bitmatrix platform"
  [keystore]="cipher random bitmatrix platform"
  [console]="keystore blockio engine engine/kernels cipher random bitmatrix platform"
  [pictures]="cryptanalysis blockio engine engine/kernels cipher random bitmatrix platform"
  [cli]="pictures console keystore blockio cryptanalysis engine engine/kernels cipher random bitmatrix platform"
  [web]="pictures cryptanalysis keystore blockio engine engine/kernels cipher random bitmatrix platform"
  [python]="pictures cryptanalysis keystore blockio engine engine/kernels cipher random bitmatrix platform"
)
# Harnesses and tools that may use any layer; they are not part of the product.
harnesses=" tests bench fuzz docs packaging man build "

# layer_of PATH: the deepest known layer that PATH (relative to the root) lies in, or the
# first folder of PATH when none is known.
layer_of() {
  local path=$1 dir
  dir=${path%/*}
  while [ "$dir" != "$path" ]; do
    if [[ -v may_include[$dir] ]]; then
      echo "$dir"
      return
    fi
    path=$dir
    dir=${dir%/*}
  done
  echo "${1%%/*}"
}

bad=0
declare -A reported=()
while IFS= read -r file; do
  relative=${file#"$root"/}
  top=${relative%%/*}
  case "$harnesses" in *" $top "*) continue ;; esac
  [[ $top == build* || $top == .* ]] && continue
  [[ $relative == */* ]] || continue
  layer=$(layer_of "$relative")
  if [[ ! -v may_include[$layer] ]]; then
    if [[ ! -v reported[$layer] ]]; then
      echo "layering: $layer/ holds sources but is not a known layer (add it to $0)"
      reported[$layer]=1
    fi
    bad=1
    continue
  fi
  allowed=" $layer ${may_include[$layer]} "
  while IFS=: read -r line target; do
    used=$(layer_of "$target")
    case "$allowed" in
      *" $used "*) ;;
      *)
        echo "layering: $relative:$line includes $target, from a layer above $layer"
        bad=1
        ;;
    esac
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' "$file" |
    sed -E 's/^([0-9]+):.*"([^"]+)"$/\1:\2/')
done < <(find "$root" -mindepth 2 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ $bad -ne 0 ]; then
  exit 1
fi
echo "layering: every include runs downward"
