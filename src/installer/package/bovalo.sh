#!/bin/sh
# Starts Bovalo in the user's own installation folder: the program works in its installation
# folder (the current directory) and keeps its farms there, so every user gets one with links to
# the shared files of the package.
#   bovalo              ~/Bovalo (or BOVALO_HOME): the register's batch client goes into its
#                       Client/HitBatch; the package does not bring it
#   bovalo --training   ~/Bovalo-Übungsregister (or BOVALO_TRAINING_HOME): a training installation
#                       whose client is the training register, so nothing reaches HIT
# BOVALO_PROGRAM_DIR and BOVALO_SHARED_DIR name the package's folders (the tests set them).
set -e
program="${BOVALO_PROGRAM_DIR:-/usr/lib/bovalo}"
shared="${BOVALO_SHARED_DIR:-/usr/share/bovalo}"
training="$shared/Übungsregister"
if [ "${1:-}" = "--training" ]; then
  shift
  home="${BOVALO_TRAINING_HOME:-$HOME/Bovalo-Übungsregister}"
  mode=training
else
  home="${BOVALO_HOME:-$HOME/Bovalo}"
  mode=real
fi
mkdir -p "$home/Client/HitBatch"

# A link to a shared file. What the user has put in its place stays; a link of an earlier version
# (whose target may have moved) is pointed at today's place.
link() {
  if [ -L "$home/$2" ] || [ ! -e "$home/$2" ]; then
    ln -sfn "$1" "$home/$2"
  fi
}
for f in rassen.dat laender.dat namen.dat Hilfe; do
  link "$shared/$f" "$f"
done

# Earlier versions linked the training register where the register's client belongs; a real
# installation loses those links, so the training register never answers in it.
for f in Client/HitBatch/hitbatch-complete.jar Client/HitBatch/HitBatch.jar Client/HitUpros/HitUpros.jar; do
  if [ -L "$home/$f" ]; then
    case "$(readlink "$home/$f")" in
      "$program"/* | "$training"/*) [ "$mode" = training ] || rm -f "$home/$f" ;;
    esac
  fi
done

if [ "$mode" = training ]; then
  link "$training/Client/HitBatch/hitbatch-complete.jar" Client/HitBatch/hitbatch-complete.jar
  # The training register's store is the user's own: what was sent in training stays.
  if [ ! -e "$home/Client/register/farms.txt" ]; then
    mkdir -p "$home/Client/register"
    cp "$training"/Client/register/*.txt "$home/Client/register/"
  fi
fi
cd "$home"
exec "$program/bovalo" "$@"
