// A module that loads but offers none of the entries the program looks for.
extern "C" int somethingElse() {
    return 0;
}
