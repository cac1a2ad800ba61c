/*
 * Tests a 3x3 matrix type and the Gk_Tran transform, which these tests read back as a matrix, a
 * translation, a scaling factor and rotate, reflect, shear and identity flags. Matrices multiply
 * row vectors on the left, so a composed transform A * B applies A first and then B. Hand-worked
 * cases fix the builder flags, the rule that a null pointer reads as the identity, how copies
 * treat flags, and known mappings. A seeded property test then composes random builder transforms
 * and checks that inverses undo them, that composition associates, and that the reflect flag
 * follows the mapping's orientation.
 */
#include "geomkit/values/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "geom_expect.h"

namespace {

using gktest::kPi;

// Checks each coordinate separately so that a failure names the axis that is off; a tol of 0
// demands an exact match.
void expect_near(const Gk_Pt& p, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(p.x(), x, tol);
  EXPECT_NEAR(p.y(), y, tol);
  EXPECT_NEAR(p.z(), z, tol);
}

void expect_near(const Gk_Vec& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x(), x, tol);
  EXPECT_NEAR(v.y(), y, tol);
  EXPECT_NEAR(v.z(), z, tol);
}

// Walks all nine elements and streams the row and column index into any failure message.
void expect_matrix_near(const matrix& m, const matrix& expected, double tol) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(m.element(i, j), expected.element(i, j), tol) << "(" << i << ", " << j << ")";
  }
}

// Exact variant, used only where the result is exact in floating point, such as small-integer
// products, transposes and reciprocals of powers of two.
void expect_matrix_eq(const matrix& m, const matrix& expected) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(m.element(i, j), expected.element(i, j)) << "(" << i << ", " << j << ")";
  }
}

// The determinant is 1*(50-48) - 2*(40-42) + 3*(32-35) = -3, so the matrix is invertible, and its
// small integers keep products and the determinant exact.
const matrix kGeneral(Gk_Vec(1, 2, 3), Gk_Vec(4, 5, 6), Gk_Vec(7, 8, 10));

// ---------------------------------------------------------------------------
// matrix

TEST(GkTransformMatrix, RowVectorsMultiplyOnTheLeft) {
  // Row-vector convention: e1 * M picks row 0, giving (1,2,3), while M * e1 picks column 0, giving
  // (1,4,7).
  expect_near(Gk_Vec(1, 0, 0) * kGeneral, 1, 2, 3, 0);  // the row: image of x
  expect_near(kGeneral * Gk_Vec(1, 0, 0), 1, 4, 7, 0);  // column-vector product
  expect_near(Gk_Pt(0, 1, 0) * kGeneral, 4, 5, 6, 0);
  expect_near(kGeneral * Gk_Pt(0, 1, 0), 2, 5, 8, 0);
  expect_near(kGeneral.row(2), 7, 8, 10, 0);
  expect_near(kGeneral.column(2), 3, 6, 10, 0);
  expect_near(kGeneral.transpose().row(2), 3, 6, 10, 0);

  Gk_Vec v(1, 1, 1);
  v *= kGeneral;
  // (1,1,1) * M sums the rows: 1+4+7=12, 2+5+8=15, 3+6+10=19. Points follow the same rule when no
  // translation is involved.
  expect_near(v, 12, 15, 19, 0);
  Gk_Pt p(1, 1, 1);
  p *= kGeneral;
  expect_near(p, 12, 15, 19, 0);

  // (v·A)·B = v·(A·B), exact on small integers.
  const matrix b(Gk_Vec(0, 1, 0), Gk_Vec(-1, 0, 2), Gk_Vec(3, 0, 1));
  const Gk_Vec w(2, -1, 3);
  // Compares each coordinate with the matching one from the product matrix, so both groupings must
  // give the same bits.
  expect_near((w * kGeneral) * b, (w * (kGeneral * b)).x(), (w * (kGeneral * b)).y(),
              (w * (kGeneral * b)).z(), 0);
  matrix ab = kGeneral;
  ab *= b;
  expect_matrix_eq(ab, kGeneral * b);
  expect_matrix_eq(2.0 * kGeneral, matrix(Gk_Vec(2, 4, 6), Gk_Vec(8, 10, 12), Gk_Vec(14, 16, 20)));

  EXPECT_EQ(kGeneral.determinant(), -3.0);
  EXPECT_EQ(rotation(0.3, Gk_Vec(0, 0, 1)).determinant(), 1.0);
}

TEST(GkTransformMatrix, InverseOfRotationsIsTheExactTranspose) {
  const matrix r = rotation(0.7, Gk_Vec(1, 2, 3));
  // The inverse of a rotation must equal its transpose bit for bit, not merely to rounding.
  expect_matrix_eq(r.inverse(), r.transpose());
  expect_matrix_eq(scaling(2.0).inverse(), scaling(0.5));
}

TEST(GkTransformMatrix, InverseOfOtherMatricesUndoesThem) {
  const matrix cases[] = {
      kGeneral,
      scaling(2, 0.5, 1),  // det 1 but no rotation: the transpose would be wrong
      scaling(-3, 1, 2),
      reflection(Gk_Vec(1, 2, 0)),
      rotation(1.1, Gk_Vec(0, 1, 1)) * scaling(1, 4, 0.25),
  };
  for (const matrix& m : cases) {
    SCOPED_TRACE(testing::Message() << "det " << m.determinant());
    // Both orders are checked, because a wrong inverse can pass on one side only for some
    // matrices.
    expect_matrix_near(m * m.inverse(), scaling(1.0), 1e-12);
    expect_matrix_near(m.inverse() * m, scaling(1.0), 1e-12);
  }
  // Diagonal inverses take the reciprocal of each entry, and these reciprocals are exact.
  expect_matrix_eq(scaling(2, 0.5, 1).inverse(), scaling(0.5, 2, 1));
}

TEST(GkTransformMatrix, IdentityAndSameMatrixTolerances) {
  matrix m = scaling(1.0);
  EXPECT_TRUE(m.is_identity());
  // The identity test accepts an off-diagonal 0.5e-10 but rejects 2e-10, and set_element stores
  // the value unchanged in both cases.
  m.set_element(2, 1, 0.5e-10);
  EXPECT_TRUE(m.is_identity());
  m.set_element(2, 1, 2e-10);
  EXPECT_FALSE(m.is_identity());
  EXPECT_EQ(m.element(2, 1), 2e-10);

  // Each row within tol is not enough when their combined length is not.
  const matrix a = scaling(1.0);
  // Rows 0 and 1 each differ from the identity by 0.8, which is within 1.0, but the two combine to
  // sqrt(0.64+0.64) ≈ 1.131, which is over 1.0 and under 1.14.
  const matrix b(Gk_Vec(1.8, 0, 0), Gk_Vec(0, 1, 0.8), Gk_Vec(0, 0, 1));
  EXPECT_FALSE(same_matrix(a, b, 1.0));
  EXPECT_TRUE(same_matrix(a, b, 1.14));
  // A single row that is off by 1.1 already exceeds the tolerance.
  EXPECT_FALSE(same_matrix(a, matrix(Gk_Vec(2.1, 0, 0), Gk_Vec(0, 1, 0), Gk_Vec(0, 0, 1)), 1.0));
}

TEST(GkTransformMatrix, BuildersRotateCounterClockwiseAndMirror) {
  // A quarter turn sends x to y about z, y to z about x and z to x about y. The z axis here has
  // length 5, so the axis need not be a unit vector.
  expect_near(Gk_Vec(1, 0, 0) * rotation(HALF_PI, Gk_Vec(0, 0, 5)), 0, 1, 0, 1e-15);
  expect_near(Gk_Vec(0, 1, 0) * rotation(HALF_PI, Gk_Vec(1, 0, 0)), 0, 0, 1, 1e-15);
  expect_near(Gk_Vec(0, 0, 1) * rotation(HALF_PI, Gk_Vec(0, 1, 0)), 1, 0, 0, 1e-15);
  // Mirroring (1,0,0) about the normal (1,1,0) gives (1,0,0) - 2*(1/√2)*(1,1,0)/√2 = (0,-1,0).
  expect_near(Gk_Vec(1, 0, 0) * reflection(Gk_Vec(1, 1, 0)), 0, -1, 0, 1e-15);
  expect_near(Gk_Vec(1, 2, 3) * scaling(Gk_Vec(2, 3, 4)), 2, 6, 12, 0);
}

TEST(GkTransformMatrix, TimesTransformAppliesMatrixAndScaling) {
  matrix m = kGeneral;
  // The transform keeps its scale apart from its matrix (see the √6 split further down), so the
  // product only matches kGeneral * diag(2,1,1) to rounding.
  m *= scale_transf(2, 1, 1);
  expect_matrix_near(m, kGeneral * scaling(2, 1, 1), 1e-14);
  m = kGeneral;
  m *= Gk_Tran();
  expect_matrix_eq(m, kGeneral);
}

// ---------------------------------------------------------------------------
// Gk_Tran: flags, absent transforms and copies

TEST(GkTransformTran, BuilderFlags) {
  // One row of expectations for a builder result. The label is passed to SCOPED_TRACE so a failure
  // shows which builder broke.
  struct Case {
    const char* what;
    Gk_Tran t;
    bool rotate, reflect, shear, identity;
  };
  const Gk_Tran mirror_x = reflect_transf(Gk_Vec(1, 0, 0));
  // A negative uniform scale sets only reflect, a non-uniform scale sets shear, and a 1e-11 spread
  // still counts as uniform. Mirroring about a zero normal sets reflect yet stays identity, and
  // two mirrors make a rotation with no reflect.
  const Case cases[] = {
      {"default", Gk_Tran(), false, false, false, true},
      {"scale 2", scale_transf(2.0), false, false, false, false},
      {"scale -2", scale_transf(-2.0), false, true, false, false},
      {"scale 1", scale_transf(1.0), false, false, false, true},
      {"scale 2,2,2+1e-11", scale_transf(2, 2, 2 + 1e-11), false, false, false, false},
      {"scale 2,1,1", scale_transf(2, 1, 1), false, false, true, false},
      {"scale -2,1,1", scale_transf(-2, 1, 1), false, true, true, false},
      {"rotate pi/2", rotate_transf(HALF_PI, Gk_Vec(0, 0, 1)), true, false, false, false},
      {"rotate 0", rotate_transf(0.0, Gk_Vec(1, 2, 3)), false, false, false, true},
      {"mirror x", mirror_x, false, true, false, false},
      {"mirror xy", reflect_transf(Gk_Vec(1, 1, 0)), true, true, false, false},
      {"mirror zero", reflect_transf(Gk_Vec(0, 0, 0)), false, true, false, true},
      {"two mirrors", mirror_x * reflect_transf(Gk_Vec(1, 1, 0)), true, false, false, false},
      {"translate", translate_transf(Gk_Vec(1, 2, 3)), false, false, false, false},
      {"translate 0", translate_transf(Gk_Vec(0, 0, 0)), false, false, false, true},
      {"frame", coordinate_transf(Gk_Pt(), Gk_Uvec(1, 0, 0), Gk_Uvec(0, 1, 0)), false, false, false,
       true},
      {"turned frame", coordinate_transf(Gk_Pt(), Gk_Uvec(0, 1, 0), Gk_Uvec(-1, 0, 0)), true, false,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.t.rotate(), c.rotate);
    EXPECT_EQ(c.t.reflect(), c.reflect);
    EXPECT_EQ(c.t.shear(), c.shear);
    EXPECT_EQ(c.t.identity(), c.identity);
  }
  // A nearly uniform scale reports its factor exactly, and a negative uniform scale keeps its sign
  // in scaling().
  EXPECT_EQ(scale_transf(2, 2, 2 + 1e-11).scaling(), 2.0);
  EXPECT_EQ(scale_transf(-2, -2, -2).scaling(), -2.0);
}

TEST(GkTransformTran, AbsentTransformReadsAsIdentity) {
  // The static accessors take a pointer and treat null as the identity transform, so callers need
  // not check for an absent transform.
  const Gk_Tran* none = nullptr;
  EXPECT_TRUE(Gk_Tran::identity(none));
  EXPECT_FALSE(Gk_Tran::rotate(none) || Gk_Tran::reflect(none) || Gk_Tran::shear(none));
  EXPECT_EQ(Gk_Tran::scaling(none), 1.0);
  expect_matrix_eq(Gk_Tran::affine(none), scaling(1.0));
  expect_near(Gk_Tran::translation(none), 0, 0, 0, 0);
  EXPECT_TRUE(Gk_Tran::inverse(none).identity());
  EXPECT_EQ(Gk_Tran().scaling(), 1.0);

  const Gk_Pt p(1, 2, 3);
  expect_near(p * none, 1, 2, 3, 0);
  expect_near(Gk_Vec(1, 2, 3) * none, 1, 2, 3, 0);
  expect_near(Gk_Uvec(0, 1, 0) * none, 0, 1, 0, 0);

  const Gk_Tran move = translate_transf(Gk_Vec(5, 0, 0));
  // Composing with a null or default transform returns the other operand unchanged.
  EXPECT_EQ(move * none, move);
  EXPECT_EQ(Gk_Tran() * move, move);
  EXPECT_TRUE((Gk_Tran() * Gk_Tran()).identity());
  const Gk_Tran* some = &move;
  // A non-null pointer applies its transform: (1,2,3) moved by 5 in x becomes (6,2,3).
  expect_near(p * some, 6, 2, 3, 0);
}

TEST(GkTransformTran, IdentityFieldShortCircuitsEveryOperation) {
  // A stored matrix that is not the identity is ignored while the identity
  // field is set: mirroring about a zero normal keeps the identity.
  const Gk_Tran mirror_zero = reflect_transf(Gk_Vec(0, 0, 0));
  // While identity is set, affine() reports the identity matrix whatever the builder stored, and
  // points map to themselves.
  expect_matrix_eq(mirror_zero.affine(), scaling(1.0));
  // == compares matrix, translation and scaling only, so the reflect flag set here does not make
  // the two differ.
  EXPECT_EQ(mirror_zero, Gk_Tran());  // flags are not compared
  expect_near(Gk_Pt(1, 2, 3) * mirror_zero, 1, 2, 3, 0);

  // The copy of an identity transform is the plain default one...
  const Gk_Tran copied(mirror_zero);
  EXPECT_FALSE(copied.reflect());
  EXPECT_TRUE(copied.identity());
  // ...while assignment copies the flags as they are.
  Gk_Tran assigned;
  assigned = mirror_zero;
  EXPECT_TRUE(assigned.reflect());

  Gk_Tran t = rotate_transf(0.5, Gk_Vec(0, 0, 1));
  const Gk_Tran before = t;
  // Composing with an identity-marked transform changes neither the parts nor the flags of the
  // left operand.
  t *= mirror_zero;
  EXPECT_EQ(t, before);
  EXPECT_TRUE(t.rotate());
  EXPECT_FALSE(t.reflect());
}

TEST(GkTransformTran, EqualityIgnoresFlagsButNotParts) {
  const matrix r = rotation(0.25, Gk_Vec(0, 0, 1));
  // The last three arguments follow the flag order rotate, reflect, shear. Swapping them in the
  // next line still compares equal.
  const Gk_Tran a = restore_transf(r, Gk_Vec(1, 2, 3), 2.0, true, false, false);
  EXPECT_EQ(a, restore_transf(r, Gk_Vec(1, 2, 3), 2.0, false, true, true));
  // A difference of 1e-7 in translation, scale or angle makes the transforms unequal.
  EXPECT_NE(a, restore_transf(r, Gk_Vec(1, 2, 3.0000001), 2.0, true, false, false));
  EXPECT_NE(a, restore_transf(r, Gk_Vec(1, 2, 3), 2.0000001, true, false, false));
  EXPECT_NE(a, restore_transf(rotation(0.2500001, Gk_Vec(0, 0, 1)), Gk_Vec(1, 2, 3), 2.0, true,
                              false, false));
  // Identity parts yield identity() even when every passed flag is true.
  EXPECT_TRUE(restore_transf(scaling(1.0), Gk_Vec(0, 0, 0), 1.0, true, true, true).identity());
}

// ---------------------------------------------------------------------------
// Gk_Tran: mappings

TEST(GkTransformTran, KnownMappings) {
  const Gk_Tran quarter = rotate_transf(HALF_PI, Gk_Vec(0, 0, 1));
  const Gk_Tran move = translate_transf(Gk_Vec(1, 0, 0));
  expect_near(Gk_Pt(1, 0, 0) * quarter, 0, 1, 0, 1e-15);
  // Origin moved to (1,0,0), then turned to (0,1,0). In the other order the turn leaves the origin
  // in place and the move then gives (1,0,0).
  expect_near(Gk_Pt() * (move * quarter), 0, 1, 0, 1e-15);  // move first, then turn
  expect_near(Gk_Pt() * (quarter * move), 1, 0, 0, 1e-15);

  const Gk_Tran stretch = scale_transf(2, 1, 1);
  const double r6 = std::sqrt(6.0);
  // The builder splits diag(2,1,1) into the factor √6, which equals √(2²+1²+1²), and the matrix
  // diag(2,1,1)/√6.
  expect_matrix_near(stretch.affine(), scaling(2 / r6, 1 / r6, 1 / r6), 1e-16);
  EXPECT_NEAR(stretch.scaling(), r6, 1e-15);
  expect_near(Gk_Pt(1, 1, 1) * stretch, 2, 1, 1, 1e-15);
  // Unit vectors take the matrix alone and are not renormalised.
  expect_near(Gk_Uvec(1, 0, 0) * stretch, 2 / r6, 0, 0, 1e-16);
  expect_near(Gk_Pt(1, 1, 1) * stretch * stretch.inverse(), 1, 1, 1, 1e-15);

  // Vectors skip the translation; unit vectors also skip the scaling.
  const Gk_Tran all = scale_transf(3.0) * quarter * translate_transf(Gk_Vec(10, 20, 30));
  expect_near(Gk_Pt(1, 0, 0) * all, 10, 23, 30, 1e-14);
  expect_near(Gk_Vec(1, 0, 0) * all, 0, 3, 0, 1e-15);
  expect_near(Gk_Uvec(1, 0, 0) * all, 0, 1, 0, 1e-15);

  // The in-place forms agree with the operators.
  Gk_Pt p(1, 2, 3);
  p *= all;
  // A tolerance of 0 requires the in-place form to give exactly the operator's result.
  expect_near(p, (Gk_Pt(1, 2, 3) * all).x(), (Gk_Pt(1, 2, 3) * all).y(), (Gk_Pt(1, 2, 3) * all).z(),
              0);
  Gk_Vec v(1, 2, 3);
  v *= stretch;
  expect_near(v, 2, 2, 3, 1e-15);
  Gk_Uvec u(1, 0, 0);
  u *= stretch;
  expect_near(u, 2 / r6, 0, 0, 1e-16);
  Gk_Tran t = move;
  t *= quarter;
  EXPECT_EQ(t, move * quarter);
}

TEST(GkTransformTran, CoordinateFrameMapsLocalToGlobal) {
  // ydir is not perpendicular to xdir; only its component across xdir counts.
  const Gk_Tran frame = coordinate_transf(Gk_Pt(1, 2, 0), Gk_Uvec(0, 1, 0), Gk_Uvec(-1, 0.3, 0));
  expect_near(Gk_Pt(0, 0, 0) * frame, 1, 2, 0);
  expect_near(Gk_Pt(2, 3, 0) * frame, -2, 4, 0);
  expect_near(Gk_Pt(0, 0, 1) * frame, 1, 2, 1);
  expect_near(Gk_Pt(-2, 4, 0) * frame.inverse(), 2, 3, 0);
  EXPECT_FALSE(frame.reflect());
  EXPECT_FALSE(frame.shear());
}

TEST(GkTransformTran, InverseOfShearedTransformWithZeroDiagonal) {
  // A non-uniform scale followed by a rotation that permutes the axes leaves
  // the inverse matrix with a zero diagonal.
  const matrix cycle(Gk_Vec(0, 1, 0), Gk_Vec(0, 0, 1), Gk_Vec(1, 0, 0));
  const Gk_Tran t = scale_transf(2, 1, 3) *
                    restore_transf(cycle, Gk_Vec(4, 5, 6), 1.0, true, false, false) *
                    translate_transf(Gk_Vec(-1, 0, 2));
  const Gk_Tran inv = t.inverse();
  // The inverse must stay finite even though its matrix has only zeros on the diagonal.
  EXPECT_TRUE(std::isfinite(inv.scaling()));
  const Gk_Pt p(1, -2, 3);
  const Gk_Pt back = (p * t) * inv;
  expect_near(back, 1, -2, 3, 1e-12);
  // The inverse keeps the shear and rotate character of the forward transform.
  EXPECT_TRUE(inv.shear());
  EXPECT_TRUE(inv.rotate());
}

// ---------------------------------------------------------------------------
// Seeded property test over transforms composed from the builders.

struct RandomTransform {
  // Text naming the builder calls and arguments that made t, printed when a property check fails.
  Gk_Tran t;
  std::string recipe;
};

class TransformFactory {
 public:
  // A fixed seed makes every run draw the same transforms, so a failing case number can be
  // reproduced.
  explicit TransformFactory(std::uint64_t seed) : rng_(seed) {}

  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }

  Gk_Vec vec(double range) {
    return {uniform(-range, range), uniform(-range, range), uniform(-range, range)};
  }

  // Rejects draws of length 0.1 or less to avoid near-degenerate axes and normals. Draws come from
  // a cube, so directions are not uniformly spread.
  Gk_Vec direction() {
    for (;;) {
      const Gk_Vec v = vec(1.0);
      if (v.len() > 0.1) return v;
    }
  }

  // A factor of either sign with magnitude in [0.25, 4].
  double factor() {
    // exp2 of a value in [-2, 2) gives a magnitude in [0.25, 4), and about one draw in five is
    // negated.
    const double f = std::exp2(uniform(-2.0, 2.0));
    return uniform(0.0, 1.0) < 0.2 ? -f : f;
  }

  RandomTransform one() {
    std::ostringstream out;
    // Seventeen significant digits let the printed doubles read back exactly.
    out.precision(17);
    Gk_Tran t;
    // Cases 0 to 5 are uniform scale, per-axis scale, rotation, mirror, translation, and (default)
    // a coordinate frame.
    switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
      case 0: {
        const double s = factor();
        t = scale_transf(s);
        out << "scale(" << s << ")";
        break;
      }
      case 1: {
        const double sx = factor(), sy = factor(), sz = factor();
        t = scale_transf(sx, sy, sz);
        out << "scale(" << sx << ", " << sy << ", " << sz << ")";
        break;
      }
      case 2: {
        const double a = uniform(-TWO_PI, TWO_PI);
        const Gk_Vec axis = direction();
        t = rotate_transf(a, axis);
        out << "rotate(" << a << ", " << axis.x() << ", " << axis.y() << ", " << axis.z() << ")";
        break;
      }
      case 3: {
        const Gk_Vec n = direction();
        t = reflect_transf(n);
        out << "reflect(" << n.x() << ", " << n.y() << ", " << n.z() << ")";
        break;
      }
      case 4: {
        const Gk_Vec d = vec(1000.0);
        t = translate_transf(d);
        out << "translate(" << d.x() << ", " << d.y() << ", " << d.z() << ")";
        break;
      }
      default: {
        const Gk_Pt o(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100));
        const Gk_Uvec x = normalise(direction());
        Gk_Vec y = direction();
        while (biparallel(x, y, 0.5)) y = direction();
        t = coordinate_transf(o, x, normalise(y));
        out << "frame(" << o.x() << ", " << o.y() << ", " << o.z() << " / " << x.x() << ", "
            << x.y() << ", " << x.z() << " / " << y.x() << ", " << y.y() << ", " << y.z() << ")";
        break;
      }
    }
    return {t, out.str()};
  }

  // One to three builder transforms composed.
  RandomTransform composed() {
    RandomTransform r = one();
    // Zero to two extra factors, so each result is one to three builder transforms.
    const int more = std::uniform_int_distribution<int>(0, 2)(rng_);
    for (int i = 0; i < more; ++i) {
      const RandomTransform next = one();
      // Factors compose left to right, in the same order the recipe lists them.
      r.t = r.t * next.t;
      r.recipe += " * " + next.recipe;
    }
    return r;
  }

  Gk_Pt point() { return {uniform(-500, 500), uniform(-500, 500), uniform(-500, 500)}; }

 private:
  std::mt19937_64 rng_;
};

double distance(const Gk_Pt& a, const Gk_Pt& b) {
  return (a - b).len();
}

// Error allowed for a result of the given magnitude: rounding only, with room
// for three composed non-uniform scales of ratio 16 (observed worst ~3e-15).
double allowance(double magnitude) {
  // The bound grows with magnitude: at 1000 it is about 1e-8, and near the origin it stays near
  // 1e-11.
  return 1e-11 * (1.0 + magnitude);
}

TEST(GkTransformProperty, InverseUndoesAndCompositionAssociates) {
  // The seed is repeated in every failure message with the case index.
  constexpr std::uint64_t kSeed = 20240611;
  constexpr int kTransforms = 4000;
  TransformFactory make(kSeed);
  for (int n = 0; n < kTransforms; ++n) {
    const RandomTransform a = make.composed();
    const RandomTransform b = make.composed();
    const Gk_Tran a_inv = a.t.inverse();
    const Gk_Tran ab = a.t * b.t;
    for (int k = 0; k < 3; ++k) {
      const Gk_Pt p = make.point();
      const Gk_Pt pa = p * a.t;
      // The bound scales with the input and its image, since translations up to 1000 and frame
      // offsets put large coordinates into the rounding.
      const double size = Gk_Vec(p.x(), p.y(), p.z()).len() + Gk_Vec(pa.x(), pa.y(), pa.z()).len();

      const Gk_Pt back = pa * a_inv;
      // ASSERT stops at the first failure, whose message holds everything needed to rebuild the
      // case.
      ASSERT_LE(distance(back, p), allowance(size))
          << "seed " << kSeed << " case " << n << ": (p*T)*T^-1 with T = " << a.recipe;

      const Gk_Pt chained = pa * b.t;
      const Gk_Pt at_once = p * ab;
      ASSERT_LE(distance(chained, at_once),
                allowance(size + Gk_Vec(chained.x(), chained.y(), chained.z()).len()))
          << "seed " << kSeed << " case " << n << ": (p*A)*B vs p*(A*B) with A = " << a.recipe
          << ", B = " << b.recipe;

      const Gk_Vec v = make.vec(10.0);
      const Gk_Vec v_chained = (v * a.t) * b.t;
      // Vectors skip the translation, so this checks composition of the linear part alone.
      ASSERT_LE((v_chained - v * ab).len(), allowance(10.0 + v_chained.len()))
          << "seed " << kSeed << " case " << n << ": vectors, A = " << a.recipe
          << ", B = " << b.recipe;
    }
    // The reflect flag follows the orientation of the whole mapping.
    const double orientation = ab.affine().determinant() * ab.scaling();
    // scaling() is folded in because a negative uniform scale keeps its sign there rather than in
    // the matrix.
    ASSERT_EQ(ab.reflect(), orientation < 0.0) << a.recipe << " * " << b.recipe;
  }
}

}  // namespace
