# Line streams over a shell command, fields, word wrapping and quoted words.
"$KELVO_EXAMPLES_BIN/text_demo"
