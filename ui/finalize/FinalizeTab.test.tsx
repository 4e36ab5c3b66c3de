import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Book, FullCanvasData } from "../api/records";
import { ProjectStoreContext, createProjectStore } from "../shared/projectStore";
import { ModeContext, type ModeContextValue } from "../shared/ModeContext";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { FinalizeTab } from "./FinalizeTab";
import { flushAllLayoutSaves } from "./layoutSaves";
import { layoutStorageKey, legacyLayoutStorageKey } from "./layoutStorage";
import { emptyProjectData } from "../test/projectData";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const PROJECT = "p1";

function bookRecord(id: string, title: string): Book {
  return {
    id,
    project_id: PROJECT,
    title,
    description: null,
    sequence: 0,
    image_url: null,
    created_at: "",
    updated_at: "",
  };
}

function canvasData(books: Book[]): FullCanvasData {
  return { ...emptyProjectData(), books };
}

// The native side as far as the tab reaches it: stored layouts and revisions per book, commands
// that can be made to fail, and answers that can be held back.
interface Native {
  layouts: Map<string, { layoutSettings: Record<string, unknown> | null; coverImageUrl: string | null }>;
  revisions: { id: string; name: string; notes: null; created_at: string; layout: Record<string, unknown> | null }[];
  failing: Set<string>;
  held: Map<string, Promise<void>>;
  /** The chapters get_export_data answers. */
  chapters: { id: string; title: string; image_url: null; scenes: { content: string }[] }[];
}

let native: Native;

function answer(call: BridgeCall): unknown {
  const args = (call.sent ?? {}) as Record<string, unknown>;
  if (native.failing.has(call.cmd)) throw `${call.cmd} failed`;
  switch (call.cmd) {
    case "get_book_layout_settings":
      return native.layouts.get(String(args.bookId)) ?? { layoutSettings: null, coverImageUrl: null };
    case "save_book_layout_settings":
      native.layouts.set(String(args.bookId), {
        layoutSettings: args.layoutSettings as Record<string, unknown>,
        coverImageUrl: (args.coverImageUrl as string) ?? null,
      });
      return null;
    case "list_book_revisions":
      return native.revisions.map(({ layout: _layout, ...row }) => row);
    case "create_book_revision": {
      const row = {
        id: `r${native.revisions.length + 1}`,
        name: String(args.name),
        notes: null,
        created_at: "2026-01-02T03:04:05.000000Z",
        layout: native.layouts.get(String(args.bookId))?.layoutSettings ?? null,
      };
      native.revisions.unshift(row);
      const { layout: _layout, ...reply } = row;
      return reply;
    }
    case "restore_book_revision": {
      const revision = native.revisions.find((row) => row.id === args.revisionId);
      if (revision?.layout)
        native.layouts.set(String(args.bookId), { layoutSettings: revision.layout, coverImageUrl: null });
      return { ok: true, layoutSettings: revision?.layout ?? null, coverImageUrl: null };
    }
    case "delete_book_revision":
      native.revisions = native.revisions.filter((row) => row.id !== args.revisionId);
      return null;
    case "get_export_data":
      return { book: { id: args.bookId, title: "T", description: null }, chapters: native.chapters };
    default:
      return null;
  }
}

function respond(call: BridgeCall): unknown {
  const key = `${call.cmd}:${String((call.sent as Record<string, unknown> | undefined)?.bookId ?? "")}`;
  const hold = native.held.get(key);
  return hold ? hold.then(() => answer(call)) : answer(call);
}

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const saves = () =>
  bridgeCalls
    .filter((call) => call.cmd === "save_book_layout_settings")
    .map((call) => call.sent as Record<string, never>);
const savedFontSizes = () =>
  saves().map((sent) => `${sent.bookId}:${(sent.layoutSettings as Record<string, unknown>).fontSize}`);
const mirrored = (bookId: string) =>
  JSON.parse(window.localStorage.getItem(layoutStorageKey(PROJECT, bookId)) ?? "null");

function context(fields: Partial<ModeContextValue> = {}): ModeContextValue {
  return {
    activeMode: "finalize",
    setActiveMode: vi.fn(),
    projectId: PROJECT,
    projectTitle: "P",
    pendingSceneId: null,
    setPendingSceneId: vi.fn(),
    ...fields,
  };
}

async function openTab(books = [bookRecord("b1", "First"), bookRecord("b2", "Second")]) {
  const store = createProjectStore(canvasData(books));
  const view = render(
    <ProjectStoreContext.Provider value={store}>
      <ModeContext.Provider value={context()}>
        <FinalizeTab />
      </ModeContext.Provider>
    </ProjectStoreContext.Provider>,
  );
  await settle();
  return view;
}

const bodySize = () => screen.getByRole("spinbutton", { name: "Size (pt)" });

async function typeBodySize(value: string) {
  await act(async () => {
    fireEvent.change(bodySize(), { target: { value } });
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  resetBridge();
  window.localStorage.clear();
  native = { layouts: new Map(), revisions: [], failing: new Set(), held: new Map(), chapters: [] };
  respondWith(respond);
});

afterEach(async () => {
  native.failing.clear();
  native.held.clear();
  await settle(20000);
  await flushAllLayoutSaves();
  vi.useRealTimers();
});

describe("loading a book's layout", { timeout: 30_000 }, () => {
  it("takes the database's layout, its cover column winning, and mirrors it", async () => {
    native.layouts.set("b1", {
      layoutSettings: { fontSize: 14, coverImageUrl: "asset://localhost/old.png" },
      coverImageUrl: "asset://localhost/new.png",
    });
    await openTab();
    expect((bodySize() as HTMLInputElement).value).toBe("14");
    expect(mirrored("b1")).toMatchObject({ fontSize: 14, coverImageUrl: "asset://localhost/new.png" });
    expect(saves()).toEqual([]);
  });

  it.each<[string, Record<string, string>, boolean, string, string | null]>([
    // name, local storage, migration save fails, shown size, per-book key afterwards (fontSize)
    ["the per-book key", { [layoutStorageKey(PROJECT, "b1")]: '{"fontSize":13}' }, false, "13", "13"],
    ["the legacy key", { [legacyLayoutStorageKey(PROJECT)]: '{"fontSize":12}' }, false, "12", "12"],
    ["a value that is not JSON", { [layoutStorageKey(PROJECT, "b1")]: "{not json" }, false, "11", "11"],
    ["the legacy key, its save failing", { [legacyLayoutStorageKey(PROJECT)]: '{"fontSize":12}' }, true, "12", null],
  ])("moves a layout found only under %s into the database", async (_name, stored, saveFails, shown, keyAfter) => {
    for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
    if (saveFails) native.failing.add("save_book_layout_settings");
    await openTab();
    expect((bodySize() as HTMLInputElement).value).toBe(shown);
    expect(savedFontSizes()).toEqual([`b1:${shown}`]);
    expect(mirrored("b1")?.fontSize ?? null).toBe(keyAfter === null ? null : Number(keyAfter));
    if (stored[legacyLayoutStorageKey(PROJECT)])
      expect(window.localStorage.getItem(legacyLayoutStorageKey(PROJECT))).toBe(
        stored[legacyLayoutStorageKey(PROJECT)],
      );
    expect(native.layouts.get("b1")?.layoutSettings?.fontSize ?? null).toBe(saveFails ? null : Number(shown));
  });

  it("falls back to the mirror when the database cannot be reached, and saves nothing", async () => {
    window.localStorage.setItem(layoutStorageKey(PROJECT, "b1"), '{"fontSize":15}');
    native.failing.add("get_book_layout_settings");
    await openTab();
    expect((bodySize() as HTMLInputElement).value).toBe("15");
    expect(saves()).toEqual([]);
  });

  it("with neither a stored layout nor a key shows the defaults and saves nothing", async () => {
    await openTab();
    expect((bodySize() as HTMLInputElement).value).toBe("11");
    expect(saves()).toEqual([]);
  });

  it("shows the content error with Retry, which loads again", async () => {
    native.failing.add("get_export_data");
    await openTab();
    expect(screen.getByText("get_export_data failed")).toBeTruthy();
    native.failing.clear();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await settle();
    expect(screen.queryByText("get_export_data failed")).toBeNull();
    expect(screen.getByRole("button", { name: "Print" })).toBeTruthy();
  });

  it("lays the book out under its stored layout as soon as both are read, without the wait after a change", async () => {
    // Without the default front matter the book is its chapter's heading page and one text page.
    const bare = { showHalfTitle: false, showTitlePage: false, showCopyrightPage: false, showTableOfContents: false };
    native.layouts.set("b1", { layoutSettings: bare, coverImageUrl: null });
    native.chapters = [{ id: "c1", title: "One", image_url: null, scenes: [{ content: "<p>Tide.</p>" }] }];
    let release = () => {};
    native.held.set("get_book_layout_settings:b1", new Promise<void>((resolve) => (release = resolve)));
    await openTab();
    await settle(1000);
    expect(screen.getByText("Loading book content...")).toBeTruthy();
    release();
    await settle();
    await settle(250);
    expect(screen.getByText("of 2")).toBeTruthy();
  });

  it("without books asks for a book and shows an empty designer", async () => {
    await openTab([]);
    expect(screen.getByText("Select a book to preview its layout")).toBeTruthy();
    expect(within(screen.getByTestId("finalize-settings")).getByRole("combobox").children).toHaveLength(0);
  });
});

describe("narrow windows", { timeout: 30_000 }, () => {
  it("show the e-book preview and the designer in a drawer", async () => {
    const original = window.matchMedia;
    window.matchMedia = ((query: string) => ({
      matches: true,
      media: query,
      addEventListener() {},
      removeEventListener() {},
    })) as unknown as typeof window.matchMedia;
    try {
      await openTab();
      expect(screen.queryByTestId("finalize-settings")).toBeNull();
      expect(screen.getByRole("button", { name: "eBook" }).getAttribute("aria-pressed")).toBe("true");
      fireEvent.click(screen.getByTitle("Show settings"));
      expect(screen.getByText("Layout Settings")).toBeTruthy();
      expect(screen.getByTestId("finalize-settings")).toBeTruthy();
      fireEvent.click(screen.getByTestId("drawer-backdrop"));
      expect(screen.queryByText("Layout Settings")).toBeNull();
    } finally {
      window.matchMedia = original;
    }
  });
});

describe("saving changes", { timeout: 30_000 }, () => {
  it("mirrors every change at once and saves the third of three quick ones, once", async () => {
    await openTab();
    for (const size of ["12", "13", "14"]) {
      await typeBodySize(size);
      expect(mirrored("b1").fontSize).toBe(Number(size));
      await settle(300);
    }
    expect(saves()).toEqual([]);
    await settle(500);
    expect(savedFontSizes()).toEqual(["b1:14"]);
    await settle(5000);
    expect(savedFontSizes()).toEqual(["b1:14"]);
  });

  it("sends a waiting change at once when the tab goes away", async () => {
    const view = await openTab();
    await typeBodySize("13");
    view.unmount();
    await settle();
    expect(savedFontSizes()).toEqual(["b1:13"]);
  });

  it("tries a failed save again every 5 seconds with the newest layout until it is stored", async () => {
    await openTab();
    native.failing.add("save_book_layout_settings");
    await typeBodySize("13");
    await settle(800);
    await settle(5000);
    expect(savedFontSizes()).toEqual(["b1:13", "b1:13"]);
    await typeBodySize("14"); // a newer change supersedes the retry
    await settle(800);
    native.failing.clear();
    await settle(5000);
    expect(savedFontSizes()).toEqual(["b1:13", "b1:13", "b1:14", "b1:14"]);
    await settle(20000);
    expect(savedFontSizes()).toHaveLength(4);
    expect(native.layouts.get("b1")?.layoutSettings?.fontSize).toBe(14);
  });

  it("saves a change still waiting when another book is chosen into the book it was made for", async () => {
    await openTab();
    await typeBodySize("13");
    fireEvent.change(within(screen.getByTestId("finalize-settings")).getByLabelText("Book"), {
      target: { value: "b2" },
    });
    await settle();
    expect(savedFontSizes()).toEqual(["b1:13"]);
  });

  it("never saves a change made while the next book's layout loads into that book", async () => {
    native.layouts.set("b2", { layoutSettings: { fontSize: 16 }, coverImageUrl: null });
    let release = () => {};
    native.held.set(
      "get_book_layout_settings:b2",
      new Promise<void>((resolve) => {
        release = resolve;
      }),
    );
    await openTab();
    fireEvent.change(within(screen.getByTestId("finalize-settings")).getByLabelText("Book"), {
      target: { value: "b2" },
    });
    await settle();
    await typeBodySize("9");
    await settle(2000);
    expect(saves()).toEqual([]);
    expect(mirrored("b2")).toBeNull();
    release();
    await settle();
    expect((bodySize() as HTMLInputElement).value).toBe("16");
    await settle(2000);
    expect(saves()).toEqual([]);
    expect(native.layouts.get("b2")?.layoutSettings?.fontSize).toBe(16);
  });
});

describe("layout revisions", { timeout: 30_000 }, () => {
  const menuButton = () => screen.getByRole("button", { name: /^Revisions/ });

  async function openMenu() {
    fireEvent.click(menuButton());
    await settle();
  }

  it("saves a revision under its trimmed name and refuses a blank one", async () => {
    await openTab();
    await openMenu();
    expect(screen.getByText("No saved revisions")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Save Current as Revision" }));
    const field = screen.getByPlaceholderText("e.g. Final Draft v2");
    fireEvent.change(field, { target: { value: "   " } });
    expect((screen.getByRole("button", { name: "Save" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(field, { target: { value: "  Final v2  " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    expect(bridgeCalls.filter((call) => call.cmd === "create_book_revision").map((call) => call.sent)).toEqual([
      { bookId: "b1", name: "Final v2", notes: null },
    ]);
    expect(menuButton().textContent).toBe("Revisions (1)");
    expect(screen.getByText("Final v2")).toBeTruthy();
  });

  it.each([
    ["still waiting for its pause", false],
    ["waiting for its retry after a failure", true],
  ])("saving a revision first stores the change %s", async (_label, failFirst) => {
    await openTab();
    if (failFirst) native.failing.add("save_book_layout_settings");
    await typeBodySize("13");
    if (failFirst) {
      await settle(800);
      expect(savedFontSizes()).toEqual(["b1:13"]);
      native.failing.clear();
    }
    await openMenu();
    fireEvent.click(screen.getByRole("button", { name: "Save Current as Revision" }));
    fireEvent.change(screen.getByPlaceholderText("e.g. Final Draft v2"), { target: { value: "Snap" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    const order = bridgeCalls.map((call) => call.cmd).filter((cmd) => /^(save_book_layout|create_book_rev)/.test(cmd));
    expect(order.slice(-2)).toEqual(["save_book_layout_settings", "create_book_revision"]);
    expect(native.revisions[0]?.layout?.fontSize).toBe(13);
  });

  it("a restore drops the save still waiting, and a later change is saved as usual", async () => {
    native.revisions = [
      { id: "r1", name: "Old", notes: null, created_at: "2026-01-02T03:04:05.000000Z", layout: { fontSize: 10 } },
    ];
    await openTab();
    await typeBodySize("13");
    await openMenu();
    fireEvent.click(screen.getByRole("button", { name: "Restore" }));
    await settle(2000);
    expect(saves()).toEqual([]);
    expect((bodySize() as HTMLInputElement).value).toBe("10");
    expect(mirrored("b1").fontSize).toBe(10);
    expect(native.layouts.get("b1")?.layoutSettings?.fontSize).toBe(10);
    await typeBodySize("12");
    await settle(800);
    expect(savedFontSizes()).toEqual(["b1:12"]);
  });

  it("a revision without a layout leaves the tab and the waiting change as they were", async () => {
    native.revisions = [
      { id: "r1", name: "Empty", notes: null, created_at: "2026-01-02T03:04:05.000000Z", layout: null },
    ];
    await openTab();
    await typeBodySize("13");
    await openMenu();
    fireEvent.click(screen.getByRole("button", { name: "Restore" }));
    await settle(2000);
    expect((bodySize() as HTMLInputElement).value).toBe("13");
    expect(savedFontSizes()).toEqual(["b1:13"]);
    expect(screen.getByText("Empty")).toBeTruthy();
  });

  it("deletes a revision at once, without asking", async () => {
    native.revisions = [
      { id: "r1", name: "Old", notes: null, created_at: "2026-01-02T03:04:05.000000Z", layout: null },
    ];
    await openTab();
    await openMenu();
    fireEvent.click(screen.getByTitle("Delete revision"));
    await settle();
    expect(screen.getByText("No saved revisions")).toBeTruthy();
    expect(menuButton().textContent).toBe("Revisions");
  });
});
