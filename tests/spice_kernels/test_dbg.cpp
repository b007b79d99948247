/*
 * Prints samples of a transformer's curve for reading by eye; it asserts nothing, so wrong values
 * still pass.
 */
#include "kerneltesthelpers.h"
TEST(Dbg, T){ irontransformer<double> t; t.setup(48000,1,1);
 // Nine significant digits keep small departures from a straight line visible near zero.
 for (double x : {-0.01,-0.001,0.0,0.001,0.01,0.1,1.0}) printf("%g %.9g\n", x, t.curve.evaluate(x));
 printf("scale %g slope %g count %d knots %d\n", t.curve.getInputScale(), t.curve.getSlopeAtZero(), t.curve.getCount(), t.curve.getKnotCount());
 for (int i=0;i<4;i++) printf("p %g %g\n", t.curve.getPointX(i), t.curve.getPointY(i));
 for (int i=102;i<108;i++) printf("p %g %g\n", t.curve.getPointX(i), t.curve.getPointY(i));}
