#!/bin/sh
# Starts Bovalo in the user's own installation folder: the program works in its installation
# folder (the current directory) and keeps its farms there, so every user gets ~/Bovalo (or the
# folder named by BOVALO_HOME) with links to the shared program files.
set -e
program=/usr/lib/bovalo
home="${BOVALO_HOME:-$HOME/Bovalo}"
mkdir -p "$home/Client/HitBatch" "$home/Client/HitUpros"
# Links to the shared files; what the user has put in their place stays.
for f in rassen.dat laender.dat namen.dat Hilfe Client/HitBatch/HitBatch.jar \
    Client/HitBatch/hitbatch-complete.jar Client/HitUpros/HitUpros.jar; do
  if [ ! -e "$home/$f" ] && [ ! -L "$home/$f" ]; then
    ln -s "$program/$f" "$home/$f"
  fi
done
cd "$home"
exec "$program/bovalo" "$@"
