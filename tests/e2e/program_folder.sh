# Sourced by the end-to-end scripts, with $program, $tool and $schemas set: a
# temporary program folder ($folder) holding the program and the delivered
# data files, removed at exit, and a runtime folder of its own for Qt.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
"$tool" "$schemas" "$folder" >/dev/null

export XDG_RUNTIME_DIR="$folder/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
