// A source of the core's second library: it includes nothing, only its link brings Qt.
int zusatz() {
    return 0;
}
