// The compiled headers of a kind of target are built with this file, which holds nothing of its own.
