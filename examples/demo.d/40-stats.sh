# A statistics report on a generated data set: summaries, outliers, tests,
# correlations and principal components.
"$KELVO_EXAMPLES_BIN/stats_report"
