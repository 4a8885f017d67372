package com.busyday.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the test host classes were asked: each call is kept as one line
 * "METHOD ARG ARG ...", and String methods answer from a table the native test
 * fills in. A method can be made to throw instead.
 */
public final class HostRecorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, List<String>> answers = new HashMap<>();
    private static String throwingMethod = "";
    private static int lastStringLength = -1;

    private HostRecorder() {}

    public static void reset() {
        calls.clear();
        answers.clear();
        throwingMethod = "";
        lastStringLength = -1;
    }

    /** Adds an answer for the method's next call; the last one added repeats. Null answers null. */
    public static void addAnswer(String method, String answer) {
        answers.computeIfAbsent(method, k -> new ArrayList<>()).add(answer);
    }

    public static void throwIn(String method) {
        throwingMethod = method;
    }

    /** The calls so far, one a line, and forgets them. */
    public static String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    /** UTF-16 length of the last String argument received. */
    public static int lastStringLength() {
        return lastStringLength;
    }

    public static void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method);
        for (Object arg : args) {
            line.append(' ').append(arg);
            if (arg instanceof String) {
                lastStringLength = ((String) arg).length();
            }
        }
        calls.add(line.toString());
        if (method.equals(throwingMethod)) {
            throw new IllegalStateException(method + " fails on purpose");
        }
    }

    public static String answer(String method, Object... args) {
        record(method, args);
        List<String> list = answers.get(method);
        if (list == null || list.isEmpty()) {
            return null;
        }
        return list.size() > 1 ? list.remove(0) : list.get(0);
    }
}
