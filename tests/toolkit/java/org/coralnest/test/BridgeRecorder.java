package org.coralnest.test;

import java.util.ArrayList;
import java.util.List;
import org.coralnest.CoralnestBridge;

/** Records what reaches the Java side, for the native bridge test to read back. */
public final class BridgeRecorder implements CoralnestBridge.Host {
    private static final List<String> calls = new ArrayList<>();

    private static synchronized void add(String call) {
        calls.add(call);
    }

    /** Installs the recorder as the bridge's host and forgets earlier calls. */
    public static synchronized void install() {
        calls.clear();
        CoralnestBridge.setHost(new BridgeRecorder());
    }

    /** Every call so far, joined by ";". */
    public static synchronized String calls() {
        return String.join(";", calls);
    }

    public static void text(String s) {
        add("text(" + s + ")");
    }

    public static void flag(boolean b) {
        add("flag(" + b + ")");
    }

    public static void three(String a, String b, String c) {
        add("three(" + a + "," + b + "," + c + ")");
    }

    public static String echo(String s) {
        return "echo:" + s + ":" + s.length();
    }

    public static String nothing() {
        return null;
    }

    public static void fail() {
        throw new IllegalStateException("bridge fault");
    }

    /** Reports a purchase, a pause and a resume from a Java thread of its own. */
    public static void reportFromOtherThread(int kind, int amount) throws InterruptedException {
        Thread t = new Thread(() -> {
            CoralnestBridge.activityPaused();
            CoralnestBridge.purchaseSucceeded(kind, amount);
            CoralnestBridge.activityResumed();
        });
        t.start();
        t.join();
    }

    @Override public void hideAdmob() { add("hideAdmob()"); }
    @Override public void showAdmob() { add("showAdmob()"); }
    @Override public void showPopup() { add("showPopup()"); }
    @Override public void showTopUp(int kind, int pack) { add("showTopUp(" + kind + "," + pack + ")"); }
    @Override public void getFreeCoin() { add("getFreeCoin()"); }
    @Override public void voteGame() { add("voteGame()"); }
    @Override public void moreGame() { add("moreGame()"); }
}
