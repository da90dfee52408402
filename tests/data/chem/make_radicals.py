# Writes radicals.sdf from radicals.smi with RDKit (Debian python3-rdkit):
# the hydrogens stay where the SMILES puts them, radicals become "M  RAD".
# Run from this folder with /usr/bin/python3.
from rdkit import Chem, rdBase
from rdkit.Chem import AllChem

params = Chem.SmilesParserParams()
params.removeHs = False
writer = Chem.SDWriter("radicals.sdf")
for line in open("radicals.smi"):
    smiles, name = line.split()
    mol = Chem.MolFromSmiles(smiles, params)
    AllChem.Compute2DCoords(mol)
    mol.SetProp("_Name", name)
    mol.SetProp("SMILES", smiles)
    writer.write(mol)
writer.close()
print("radicals.sdf: RDKit " + rdBase.rdkitVersion)
