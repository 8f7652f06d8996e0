package com.zentrova.game.test;

import java.util.ArrayList;
import java.util.List;

/** A plain test runner: named checks, a line per failure, and "N passed, N failed" at the end. */
final class Check {
    private int passed = 0;
    private final List<String> failures = new ArrayList<>();

    void that(boolean condition, String what) {
        if (condition) {
            ++passed;
        } else {
            failures.add(what);
            System.out.println("FAILED: " + what);
        }
    }

    void equal(Object expected, Object actual, String what) {
        that(expected.equals(actual), what + " (expected <" + expected + ">, got <" + actual + ">)");
    }

    /** Prints the summary and exits non-zero when anything failed. */
    void finish() {
        System.out.println(passed + " passed, " + failures.size() + " failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
