# kelvoUtils from R: clean up gene symbols, find every row that mentions
# them, and decode a scrambled record.
library(kelvoUtils)

# Expression rows as they come from a spreadsheet export: padded symbols,
# some genes measured by several probes.
probes <- data.frame(
  probe = sprintf("P%03d", 1:9),
  symbol = c(" TP53", "BRCA1 ", "MYC", "\tEGFR", "TP53 ", "MYC\r", "KRAS", "MYC", " GAPDH "),
  value = c(7.1, 3.4, 9.8, 5.5, 6.9, 10.2, 4.4, 9.1, 12.0),
  stringsAsFactors = FALSE
)
probes$symbol <- trim(probes$symbol)
cat("trimmed symbols:", paste(probes$symbol, collapse = ", "), "\n\n")

# Every probe of each gene of interest; genes without probes get integer(0).
wanted <- c("MYC", "TP53", "PTEN", "EGFR")
rows <- mmatch(wanted, probes$symbol, nomatch = integer(0))
for (gene in names(rows)) {
  r <- rows[[gene]]
  if (length(r) == 0) {
    cat(sprintf("%-5s no probe\n", gene))
  } else {
    cat(sprintf("%-5s rows %-8s mean %.2f  (%s)\n", gene, paste(r, collapse = ","),
                mean(probes$value[r]), paste(probes$probe[r], collapse = " ")))
  }
}

# The same lookup with base R takes a split of the whole table.
base <- split(seq_along(probes$symbol), probes$symbol)[wanted]
stopifnot(identical(unname(lapply(base, function(v) if (is.null(v)) integer(0) else v)),
                    unname(rows)))

# A 16-byte record that holds a short text.
rec <- as.raw(c(1, 0, rep(0, 11), 72, 177, 179))
cat("\ndecoded record:", pwdecode(rec), "\n")
r <- tryCatch(pwdecode(replace(rec, 1, as.raw(2))), error = conditionMessage)
cat("record of version 2:", r, "\n")
