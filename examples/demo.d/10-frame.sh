# Messages, hooks and the warning buffer from a native program.
"$KELVO_EXAMPLES_BIN/frame_demo"
