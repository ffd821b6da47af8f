class Own {
    forms::Label *Label1; // its own middle text
};
