#!/bin/sh
# Writes the SD file and InChI fixtures from molecules.smi with Open Babel
# (Debian package openbabel). Run from this folder.
set -eu
obabel molecules.smi -osdf --gen2d -h --add "MW formula InChI" -O molecules.sdf
obabel molecules.smi -oinchi -O molecules.inchi
obabel molecules.smi -oinchi -xX FixedH -O molecules-fixedh.inchi
{
  echo "molecules.sdf: $(obabel -V), obabel molecules.smi -osdf --gen2d -h --add \"MW formula InChI\""
  echo "molecules.inchi: $(obabel -V), obabel molecules.smi -oinchi"
  echo "molecules-fixedh.inchi: $(obabel -V), obabel molecules.smi -oinchi -xX FixedH"
} > README
