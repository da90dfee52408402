# Group comparisons (ANOVA, rank tests, Fisher's exact test) and a
# hierarchical clustering with shortest routes on generated data.
"$KELVO_EXAMPLES_BIN/groups_cluster"
