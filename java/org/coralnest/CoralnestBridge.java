package org.coralnest;

/**
 * The game's bridge to the app. The native side calls the static methods
 * below on the game thread and waits for them to return, so a host must hand
 * any user-interface work to the UI thread and return at once.
 *
 * Results travel back through purchaseSucceeded / activityPaused /
 * activityResumed, callable from any thread; the game picks them up on its
 * next frame.
 */
public final class CoralnestBridge {

    /** What the app does for each request of the game. */
    public interface Host {
        void hideAdmob();
        void showAdmob();
        void showPopup();
        /** kind 0 money, 1 coins; pack 1-3. */
        void showTopUp(int kind, int pack);
        void getFreeCoin();
        void voteGame();
        void moreGame();
    }

    private static volatile Host host;

    private CoralnestBridge() {}

    /** Installs the app's handler (null: requests are ignored). */
    public static void setHost(Host newHost) {
        host = newHost;
    }

    public static void hideAdmob() {
        Host h = host;
        if (h != null) h.hideAdmob();
    }

    public static void showAdmob() {
        Host h = host;
        if (h != null) h.showAdmob();
    }

    public static void showPopup() {
        Host h = host;
        if (h != null) h.showPopup();
    }

    public static void showTopUp(int kind, int pack) {
        Host h = host;
        if (h != null) h.showTopUp(kind, pack);
    }

    public static void getFreeCoin() {
        Host h = host;
        if (h != null) h.getFreeCoin();
    }

    public static void voteGame() {
        Host h = host;
        if (h != null) h.voteGame();
    }

    public static void moreGame() {
        Host h = host;
        if (h != null) h.moreGame();
    }

    /** A top-up went through: amount of currency kind (0 money, 1 coins) was bought. */
    public static void purchaseSucceeded(int kind, int amount) {
        try {
            nativePurchaseResult(kind, amount);
        } catch (UnsatisfiedLinkError notLoaded) {
            // The game library is not loaded (yet): nobody to tell.
        }
    }

    /** The activity lost the foreground. */
    public static void activityPaused() {
        try {
            nativeDeactivate();
        } catch (UnsatisfiedLinkError notLoaded) {
            // As above.
        }
    }

    /** The activity is in the foreground again. */
    public static void activityResumed() {
        try {
            nativeActivate();
        } catch (UnsatisfiedLinkError notLoaded) {
            // As above.
        }
    }

    private static native void nativePurchaseResult(int kind, int amount);

    private static native void nativeDeactivate();

    private static native void nativeActivate();
}
