#!/usr/bin/env bash
# Installs what is missing, builds the program folder build/program and starts the program.
# On first use (no rights database yet) it asks here in the terminal for the first
# administrator's name and password and creates build/program/Brelova.mdb with that user.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

program=build/program
users="$program/brelova-users"

if [ ! -f "$program/Brelova.mdb" ]; then
    echo "Prvé spustenie: vytvorí sa databáza prístupových práv a prvý správca programu."
    name=""
    while [ -z "$name" ]; do
        read -r -p "Meno správcu: " name || { echo; exit 1; }
    done
    "$users" init
    # Without its first user the new database would lock everybody out: it goes again when
    # the user cannot be made, also when the script is interrupted at the password prompt.
    no_admin() {
        rm -f "$program/Brelova.mdb"
        echo "Správca nebol vytvorený; pri ďalšom spustení sa to zopakuje." >&2
        exit 1
    }
    trap no_admin INT TERM HUP
    "$users" add "$name" --rights all || no_admin
    trap - INT TERM HUP
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Program potrebuje grafické prostredie (premenná DISPLAY nie je nastavená)." >&2
    exit 1
fi
exec "$program/brelova"
