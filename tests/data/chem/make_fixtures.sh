#!/bin/sh
# Writes the SD file and InChI fixtures from the SMILES files with Open Babel
# (Debian package openbabel) and RDKit (python3-rdkit). Run from this folder.
# handwritten.sdf is written by hand (see README).
set -eu
obabel molecules.smi -osdf --gen2d -h --add "MW formula InChI" -O molecules.sdf
obabel molecules.smi -oinchi -O molecules.inchi
obabel molecules.smi -oinchi -xX FixedH -O molecules-fixedh.inchi
obabel strip.smi -osdf --gen2d -h -O strip.sdf
rdkit=$(/usr/bin/python3 make_radicals.py)
obabel isotopes.smi -oinchi -xX FixedH -O isotopes-fixedh.inchi
obabel reconnected.smi -oinchi -xX RecMet -O reconnected.inchi
obabel reconnected.smi -oinchi -xX "RecMet FixedH" -O reconnected-fixedh.inchi
{
  echo "molecules.sdf: $(obabel -V), obabel molecules.smi -osdf --gen2d -h --add \"MW formula InChI\""
  echo "molecules.inchi: $(obabel -V), obabel molecules.smi -oinchi"
  echo "molecules-fixedh.inchi: $(obabel -V), obabel molecules.smi -oinchi -xX FixedH"
  echo "strip.sdf: $(obabel -V), obabel strip.smi -osdf --gen2d -h (hydrogens before heavy atoms)"
  echo "$rdkit, /usr/bin/python3 make_radicals.py"
  echo "isotopes-fixedh.inchi: $(obabel -V), obabel isotopes.smi -oinchi -xX FixedH"
  echo "reconnected.inchi: $(obabel -V), obabel reconnected.smi -oinchi -xX RecMet"
  echo "reconnected-fixedh.inchi: $(obabel -V), obabel reconnected.smi -oinchi -xX \"RecMet FixedH\""
  echo "handwritten.sdf: by hand, for what the programs above do not write: an isotope on a"
  echo "  hydrogen bonded to mercury, atom aliases and values, an atom list, a data S-group"
} > README
