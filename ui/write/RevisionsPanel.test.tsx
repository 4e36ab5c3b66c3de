import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RevisionListItem } from "../api/records";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { RevisionsPanel, type RevisionsPanelProps } from "./RevisionsPanel";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

async function settle() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

const NOW = new Date("2025-03-20T12:00:00Z");
const hoursAgo = (hours: number) => new Date(NOW.getTime() - hours * 3_600_000).toISOString();

function item(id: string, type: string, words: number, label: string | null, hours: number): RevisionListItem {
  return { id, revision_type: type, label, word_count: words, created_at: hoursAgo(hours) };
}

function renderPanel(list: RevisionListItem[] | (() => never), props: Partial<RevisionsPanelProps> = {}) {
  respondWith((call) => {
    if (call.cmd === "list_revisions") return typeof list === "function" ? list() : list;
    if (call.cmd === "get_revision") return { id: call.sent?.revisionId, content: "<p>x</p>" };
    return null;
  });
  const all: RevisionsPanelProps = {
    projectId: "p1",
    sceneId: "s1",
    perspectiveId: null,
    open: true,
    refreshKey: 0,
    onPreview: vi.fn(),
    onCreateSnapshot: vi.fn(),
    ...props,
  };
  const view = render(<RevisionsPanel {...all} />);
  return {
    ...view,
    props: all,
    update: (next: Partial<RevisionsPanelProps>) => view.rerender(<RevisionsPanel {...all} {...next} />),
  };
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  resetBridge();
});

afterEach(() => vi.useRealTimers());

describe("RevisionsPanel", () => {
  it("shows the empty text and the snapshot button for a scene without revisions", async () => {
    renderPanel([]);
    await settle();
    expect(screen.getByText("Save Snapshot")).toBeTruthy();
    expect(
      screen.getByText("No revisions yet. Revisions are created automatically every 10 minutes while you write."),
    ).toBeTruthy();
  });

  it("lists each kind by label or kind name, with word changes against the next older entry", async () => {
    const { container } = renderPanel([
      item("r1", "manual", 1200, null, 25),
      item("r2", "restore_point", 1000, "Before restore", 47),
      item("r3", "auto", 1000, null, 48),
      item("r4", "odd_kind", 1100, "Named", 1000),
    ]);
    await settle();
    const entries = [...container.querySelectorAll("li")].map((li) => li.textContent);
    expect(entries).toEqual([
      "Snapshot+200Yesterday · 1,200 words",
      "Before restoreYesterday · 1,000 words",
      "Auto-save-1002d ago · 1,000 words",
      `Named${new Date(hoursAgo(1000)).toLocaleDateString()} · 1,100 words`,
    ]);
    expect(container.querySelector(".text-green-600")?.textContent).toBe("+200");
    expect(container.querySelector(".text-red-500")?.textContent).toBe("-100");
  });

  it("sends the lists of the shown perspective, and reloads when reopened or refreshed", async () => {
    const { update } = renderPanel([], { perspectiveId: "pe1" });
    await settle();
    update({ perspectiveId: "pe1", open: false });
    update({ perspectiveId: "pe1", open: true });
    await settle();
    update({ perspectiveId: "pe1", open: true, refreshKey: 1 });
    await settle();
    expect(bridgeCalls.map((call) => call.sent)).toEqual([
      { sceneId: "s1", perspectiveId: "pe1" },
      { sceneId: "s1", perspectiveId: "pe1" },
      { sceneId: "s1", perspectiveId: "pe1" },
    ]);
  });

  it("renders nothing and loads nothing while closed", () => {
    const { container } = renderPanel([], { open: false });
    expect(container.innerHTML).toBe("");
    expect(bridgeCalls).toEqual([]);
  });

  it("shows a failed list", async () => {
    renderPanel(() => {
      throw "database is locked";
    });
    await settle();
    expect(screen.getByText("Failed to load revisions")).toBeTruthy();
    expect(screen.queryByText(/No revisions yet/)).toBeNull();
  });

  it.each([
    ["a name", "  Before the fight ", "Before the fight"],
    ["only blanks", "   ", null],
  ])("saves a snapshot with %s", async (_label, typed, expected) => {
    const { props } = renderPanel([]);
    await settle();
    fireEvent.click(screen.getByText("Save Snapshot"));
    const field = screen.getByPlaceholderText("Snapshot name (optional)");
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(props.onCreateSnapshot).toHaveBeenCalledWith(expected);
    expect(screen.getByText("Save Snapshot")).toBeTruthy();
  });

  it("keeps the typed name after Escape for the next time", async () => {
    renderPanel([]);
    await settle();
    fireEvent.click(screen.getByText("Save Snapshot"));
    fireEvent.change(screen.getByPlaceholderText("Snapshot name (optional)"), { target: { value: "Draft 2" } });
    fireEvent.keyDown(screen.getByPlaceholderText("Snapshot name (optional)"), { key: "Escape" });
    fireEvent.click(screen.getByText("Save Snapshot"));
    expect(screen.getByDisplayValue("Draft 2")).toBeTruthy();
  });

  it("fetches a picked entry and hands it over; a failed fetch keeps the list", async () => {
    const { props } = renderPanel([item("r1", "manual", 10, "One", 1)]);
    await settle();
    fireEvent.click(screen.getByText("One"));
    await settle();
    expect(props.onPreview).toHaveBeenCalledWith({ id: "r1", content: "<p>x</p>" });
    respondWith(() => {
      throw "no rows returned by a query that expected to return at least one row";
    });
    fireEvent.click(screen.getByText("One"));
    await settle();
    expect(screen.getByText("Failed to load revision")).toBeTruthy();
    expect(screen.getByText("One")).toBeTruthy();
  });
});
