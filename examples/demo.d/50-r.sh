# The R package: trim, mmatch and pwdecode on a small probe table.
Rscript "$KELVO_EXAMPLES_DIR/r_demo.R"
