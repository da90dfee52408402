/* Group comparisons and clustering on generated data: three treatment groups
 * compared by ANOVA and rank tests, a before/after pairing, a 2 x 2 response
 * table, then a hierarchical clustering of points drawn around three centres
 * and the shortest routes through a small network of their nearest links. */
#include <kelvoUtils.h>
#include <math.h>
#include <stdio.h>

#define GROUP 8
#define POINTS 12

/* The condition array shared with the stat module: created in main, refilled by each setGroups
   call, and destroyed before stat_setConds(NULL). */
static Array conds;

/* Rebuilds conds from the first count rows of values. stat_setConds is called once to create the
   empty sample arrays and again after they are filled, before main reads any stat_get* result. */
static void setGroups(double values[][GROUP], int count) {
  /* On the first call conds is empty, so nothing is freed. Later calls free the previous round's
     sample arrays before arrayClear drops their entries. */
  for (int c = 0; c < arrayMax(conds); c++) arrayDestroy(arrp(conds, c, StatCondition)->samples);
  arrayClear(conds);
  for (int c = 0; c < count; c++) arrp(conds, c, StatCondition)->tag = NULL;
  stat_setConds(conds); /* creates the empty sample arrays */
  /* Row c of values goes into condition c, GROUP values each. Rows past count are ignored: with
     count 2 only groups A and B are used. */
  for (int c = 0; c < count; c++)
    for (int i = 0; i < GROUP; i++)
      arrayPush(arrp(conds, c, StatCondition)->samples, values[c][i], double);
  stat_setConds(conds);
}

/* Hierarchical-clustering callback that prints one line per merge. The fourth text argument is
   ignored, and every call returns 1. */
static int printMerge(int step, const char *members, int left, int right, const char *again) {
  (void)again;
  printf("  step %2d  %s  children %3d %3d\n", step, members, left, right);
  return 1;
}

int main(void) {
  double groups[3][GROUP];
  const double centre[3] = {10.0, 10.8, 12.5};
  /* Mean 0 and sd 1.2, so each group is its centre plus noise. Group C sits about 2.5 above A, and
     B about 0.8 above A. */
  stat_randomGaussInit(0.0, 1.2, 0); /* fixed seed: the same report every run */
  for (int c = 0; c < 3; c++)
    for (int i = 0; i < GROUP; i++) groups[c][i] = centre[c] + stat_randomGauss();

  printf("Three groups of %d measurements\n", GROUP);
  for (int c = 0; c < 3; c++) {
    /* Each summary works on a copy of the row, so the helpers never receive groups itself, which
       the later tests reuse. */
    double copy[GROUP];
    for (int i = 0; i < GROUP; i++) copy[i] = groups[c][i];
    /* 'A' + c labels rows 0, 1 and 2 as A, B and C. */
    printf("  group %c  mean %6.3f  sd %5.3f  median %6.3f\n", 'A' + c, stat_mean(copy, GROUP),
           stat_stddev(copy, GROUP), stat_median(copy, GROUP));
  }
  conds = arrayCreate(3, StatCondition);
  setGroups(groups, 3);
  /* F and H are read while all three groups are set. */
  printf("  one-way ANOVA F = %.3f, Kruskal-Wallis H = %.3f\n", stat_getF(), stat_getH());

  /* The same rows with count 2, so U compares A with B only. The Fisher score and S/N take the raw
     rows directly rather than conds. */
  setGroups(groups, 2);
  printf("A against B: Mann-Whitney U = %.0f (p = %.4f), Fisher score %.3f, S/N %.3f\n",
         stat_getU(), stat_getPvalU(), stat_fisherScore(groups[0], GROUP, groups[1], GROUP),
         stat_signalToNoiseRatio(groups[0], GROUP, groups[1], GROUP));

  double paired[2][GROUP]; /* the same subjects before and after */
  for (int i = 0; i < GROUP; i++) {
    paired[0][i] = groups[0][i];
    /* Each after value is the before value plus 0.6 plus noise of sd 0.5 * 1.2 = 0.6. The draws
       continue the seeded sequence, so they are the same every run. */
    paired[1][i] = groups[0][i] + 0.6 + 0.5 * stat_randomGauss();
  }
  setGroups(paired, 2);
  printf("Before/after, %d pairs: Wilcoxon signed-rank p = %.4f\n", GROUP,
         stat_getPvalSignedRank());
  /* The samples and conds are freed first; then NULL is handed over in place of the destroyed
     array. */
  for (int c = 0; c < arrayMax(conds); c++) arrayDestroy(arrp(conds, c, StatCondition)->samples);
  arrayDestroy(conds);
  stat_setConds(NULL);

  double left, right, twoSided;
  /* The table is 12 responders and 3 non-responders treated against 5 and 10 untreated, which
     matches 12/15 and 5/15 in the text. The return value is printed as the table probability, and
     the right tail as "more responders when treated". */
  double p = fisher_exact_test(12, 3, 5, 10, &left, &right, &twoSided);
  printf(
      "Responders 12/15 treated against 5/15 untreated: table probability %.5f,\n"
      "  Fisher's exact test p = %.5f (two-sided), %.5f (more responders when treated)\n",
      p, twoSided, right);

  /* points around three centres, clustered on squared distances */
  float pts[POINTS][3];
  /* Point i is drawn around centre i % 3. For example, point 4 goes around (6,1). Because z is 0,
     distances are in the plane. */
  const float cx[3] = {0, 6, 3}, cy[3] = {0, 1, 7};
  /* Reseeded with sd 0.8 for the point cloud. */
  stat_randomGaussInit(0.0, 0.8, 0);
  for (int i = 0; i < POINTS; i++) {
    pts[i][0] = cx[i % 3] + (float)stat_randomGauss();
    pts[i][1] = cy[i % 3] + (float)stat_randomGauss();
    pts[i][2] = 0;
  }
  /* A full symmetric matrix with a zero diagonal, since geom_distsq of a point with itself is 0. */
  double **d = mv_matrixD(POINTS, POINTS);
  for (int i = 0; i < POINTS; i++)
    for (int j = 0; j < POINTS; j++) d[i][j] = geom_distsq(pts[i], pts[j]);
  printf("\nWard clustering of %d points drawn around (0,0), (6,1), (3,7)\n", POINTS);
  printf("  (point i belongs to centre i mod 3; '1' and '2' mark the two parts merged)\n");
  /* Registered before hc_run, so each merge is printed through printMerge. */
  hc_register_returnCluster(printMerge);
  hc_run(d, POINTS, HC_WARD);
  mv_freeMatrixDNull(d);

  /* a network linking every point to its two nearest neighbours */
  gral_spInit(POINTS);
  gral_matDiagonalSet(0);
  for (int i = 0; i < POINTS; i++) {
    /* Nearest and second-nearest neighbour indices, where -1 means unset. A closer j pushes the
       old first into second. Example: distances 5, 3 and 4 to points 1, 2 and 3 end with first = 2
       and second = 3. */
    int first = -1, second = -1;
    for (int j = 0; j < POINTS; j++) {
      if (j == i) continue;
      if (first < 0 || geom_distance(pts[i], pts[j]) < geom_distance(pts[i], pts[first]))
        second = first, first = j;
      else if (second < 0 || geom_distance(pts[i], pts[j]) < geom_distance(pts[i], pts[second]))
        second = j;
    }
    /* With 12 points, both neighbours are always found, so every point sets exactly two links. */
    gral_spSet(i, first, geom_distance(pts[i], pts[first]));
    gral_spSet(i, second, geom_distance(pts[i], pts[second]));
  }
  /* Called after every link is set and before gral_spCompute. */
  gral_matUndirected();
  gral_spCompute();
  int from = 0, to = 0, unreachable = 0;
  float longest = gral_spMaxDistGet(&from, &to);
  for (int i = 0; i < POINTS; i++)
    for (int j = 0; j < POINTS; j++) unreachable += gral_sp(i, j) == -1;
  printf(
      "\nNearest-neighbour network: longest shortest route %.3f from point %d to %d;"
      " %d ordered pairs unconnected\n",
      longest, from, to, unreachable);
  gral_spDeInit();
  /* Exit status 1 when counted allocations are still held. */
  return hlr_allocCnt != 0;
}
