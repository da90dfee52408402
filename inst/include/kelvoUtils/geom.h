/* kelvoUtils/geom.h - 3D geometry on float triples: vector arithmetic, bond
 * and dihedral angles, rotation about an axis, 4 x 4 matrices and the
 * weighted least-squares superposition of two point sets.
 *
 *   #include <kelvoUtils.h>
 *
 *   float a[3] = {0, 1, 0}, b[3] = {0, 0, 0}, c[3] = {1, 0, 0}, d[3] = {1, -1, 0};
 *   float angle = geom_bondAngle(a, b, c);          // 90
 *   float torsion = geom_dihedralAngle(a, b, c, d); // 180 (trans)
 *   float axis[3] = {0, 0, 1};
 *   geom_rotateAbout(axis, 90, c);                  // c = (0, 1, 0)
 *
 * A point is an array of three floats; a point set is an array of pointers
 * to points. A 4 x 4 matrix is 16 floats in row-major order. Angles are in
 * degrees. Output arguments may be the same arrays as the inputs.
 */
#ifndef KELVOUTILS_GEOM_H
#define KELVOUTILS_GEOM_H

#include "api.h"

KELVO_BEGIN_DECLS

/* out = a - b. */
KELVO_API void geom_diff(const float *a, const float *b, float *out);
/* a . b */
KELVO_API float geom_dot(const float *a, const float *b);
/* out = a x b. */
KELVO_API void geom_cross(const float *a, const float *b, float *out);
/* Scales v to unit length and returns its former length; the zero vector
 * is left as it is (result 0). */
KELVO_API float geom_norm(float *v);
/* Distance and squared distance of two points. */
KELVO_API float geom_distance(const float *a, const float *b);
KELVO_API float geom_distsq(const float *a, const float *b);

/* Angle at b between a - b and c - b, 0 to 180; a zero arm counts as
 * perpendicular (90). */
KELVO_API float geom_bondAngle(const float *a, const float *b, const float *c);
/* Cosine of the angle between a - b and c - d; 0 when either is zero. */
KELVO_API float geom_cosAngle(const float *a, const float *b, const float *c, const float *d);
/* Dihedral angle a-b-c-d in (-180, 180]; 360 when it is undefined (three of
 * the points on one line). */
KELVO_API float geom_dihedralAngle(const float *a, const float *b, const float *c, const float *d);
/* Rotates p in place by angle degrees (right-handed) about the unit axis u
 * through the origin. */
KELVO_API void geom_rotateAbout(const float *u, float angle, float *p);

/* C = A . B (C may be A or B). */
KELVO_API void geom_matMult4x4(const float *A, const float *B, float *C);
/* M = identity. */
KELVO_API void geom_matId4x4(float *M);
/* out = M^-1 by LU decomposition with scaled partial pivoting. A singular
 * matrix reports "Singular matrix" through romsg() and gives a finite but
 * meaningless out (a zero pivot counts as 1e-20, a zero row is not scaled). */
KELVO_API void geom_matInv4x4(float *out, const float *M);

/* Weighted superposition of n >= 1 points: finds the centres xc, yc and the
 * proper rotation U (3 x 3, row-major) with x - xc ~ U . (y - yc) and
 * returns the weighted root-mean-square deviation after superposition.
 * Returns -1 when U is not determined: points on one line ("geom_kabschRbm:
 * Linear molecule" through romsg(), then "geom_kabschRbm: Molecules already
 * aligned" or "Rigid body match: Molecules not aligned"; U is not written),
 * or a deviation that rounds to 0 or below. xc and yc are always written.
 * n < 1, a null argument or a total weight not above 0 fails with
 * "geom_kabschRBM: invalid input" (-1). */
KELVO_API float geom_kabschRBM(int n, float **x, float **y, const float *w, float *xc, float *U,
                               float *yc);

KELVO_END_DECLS

#endif
