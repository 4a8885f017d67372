package com.busyday.test;

/** A host class that has none of the host methods. */
public final class EmptyHostClass {
    private EmptyHostClass() {}
}
