// Internal: average residue masses shared by the sequence modules.
#ifndef KELVO_SEQUENCE_RESIDUES_H
#define KELVO_SEQUENCE_RESIDUES_H

namespace kelvo {

// Mass of the residue of an upper-case letter 'A'..'Z'; 0 for letters
// without one and for anything else.
double residueMass(int letter);
// Mass of the water added to a chain.
double waterMass();

}  // namespace kelvo

#endif
