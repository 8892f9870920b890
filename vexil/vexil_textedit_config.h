// Configuration of stb_textedit for the single-line text input: 32-bit
// characters (UTF-16 code units held in i32 elements) and the undo limits.
// Deliberately without an include guard: the file that compiles the
// implementation side includes it again right before stb_textedit.h.
#define STB_TEXTEDIT_CHARTYPE int
#define STB_TEXTEDIT_POSITIONTYPE int
#define STB_TEXTEDIT_UNDOSTATECOUNT 99
#define STB_TEXTEDIT_UNDOCHARCOUNT 999
