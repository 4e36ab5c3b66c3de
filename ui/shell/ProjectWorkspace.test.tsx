import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { MemoryRouter, Route, Routes, useLocation, useNavigate } from "react-router-dom";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { FullCanvasData } from "../api/records";
import { failingPanes, paneMounts } from "../test/paneProbe";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { useMode } from "../shared/ModeContext";
import { ProjectWorkspace } from "./ProjectWorkspace";
import { emptyProjectData } from "../test/projectData";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);
vi.mock("../canvas/PlanTab", async () => ({ PlanTab: (await import("../test/paneProbe")).paneProbe("plan") }));
vi.mock("../write/WriteTab", async () => ({ WriteTab: (await import("../test/paneProbe")).paneProbe("write") }));
vi.mock("../finalize/FinalizeTab", async () => ({
  FinalizeTab: (await import("../test/paneProbe")).paneProbe("finalize"),
}));
vi.mock("../finalize/ExportBookDialog", () => ({
  ExportBookDialog: function ExportProbe(props: { books: { id: string }[]; onClose: () => void; open: boolean }) {
    const [createdAt] = useState(() => (window as unknown as { exportOpenings: number }).exportOpenings++);
    return (
      <div role="dialog" aria-label="export">
        {`open=${props.open} books=${props.books.map((book) => book.id).join(",")} opening=${createdAt}`}
        <button type="button" onClick={props.onClose}>
          close export
        </button>
      </div>
    );
  },
}));
vi.mock("../finalize/ImportBookDialog", () => ({
  ImportBookDialog: (props: { open: boolean; onImported: () => void; onClose: () => void }) => (
    <div data-testid="import">
      {`import open=${props.open}`}
      <button type="button" onClick={props.onImported}>
        import done
      </button>
      <button type="button" onClick={props.onClose}>
        close import
      </button>
    </div>
  ),
}));

const PROJECT = "5f0c6f52-8e7a-4c1e-9d2b-3a4b5c6d7e8f";

function canvasWithBooks(...ids: string[]): FullCanvasData {
  return { ...emptyProjectData(), books: ids.map((id) => ({ id, title: `Book ${id}` })) } as unknown as FullCanvasData;
}

let navigate: ReturnType<typeof useNavigate>;

function AddressProbe() {
  const location = useLocation();
  navigate = useNavigate();
  return <output data-testid="address">{`${location.pathname}${location.search}`}</output>;
}

// The panes are chunks fetched on first show: wait until the first pane (or its error panel) is in.
async function renderWorkspace(address: string, entries: string[] = []) {
  const all = [...entries, address];
  const view = render(
    <MemoryRouter initialEntries={all} initialIndex={all.length - 1}>
      <Routes>
        <Route
          path="/projects/:projectId"
          element={
            <ProjectWorkspace
              projectId={PROJECT}
              projectTitle="My Novel"
              initialCanvasData={canvasWithBooks("b1")}
              onOpenSettings={() => undefined}
            />
          }
        />
        <Route path="*" element={<p>elsewhere</p>} />
      </Routes>
      <AddressProbe />
    </MemoryRouter>,
  );
  await panesLoaded();
  return view;
}

// Every pane shown so far has drawn something (itself or its error panel).
async function panesLoaded() {
  await waitFor(() => {
    for (const pane of document.querySelectorAll("[data-mode]")) expect(pane.childElementCount).toBeGreaterThan(0);
  });
}

async function showTab(label: string) {
  fireEvent.click(tab(label));
  await panesLoaded();
}

const address = () => screen.getByTestId("address").textContent;
const paneState = (name: string) => screen.getByTestId(`${name}-state`).textContent;
const layer = (mode: string) => document.querySelector(`[data-mode="${mode}"]`) as HTMLElement;
const tab = (label: string) => within(screen.getAllByRole("tablist")[0]).getByRole("tab", { name: label });

beforeEach(() => {
  resetBridge();
  failingPanes.clear();
  for (const name of Object.keys(paneMounts)) delete paneMounts[name];
  (window as unknown as { exportOpenings: number }).exportOpenings = 0;
});

describe("mode in the address", () => {
  it.each([
    ["", "plan"],
    ["?mode=plan", "plan"],
    ["?mode=write", "write"],
    ["?mode=edit", "write"],
    ["?mode=finalize", "finalize"],
    ["?mode=Write", "plan"],
    ["?mode=", "plan"],
    ["?mode=outline", "plan"],
  ])("%j opens the %s pane and leaves the address as it came", async (query, mode) => {
    await renderWorkspace(`/projects/${PROJECT}${query}`);
    expect(paneState(mode)).toContain(`active=${mode}`);
    expect(screen.getAllByTestId(/^pane-/)).toHaveLength(1);
    expect(address()).toBe(`/projects/${PROJECT}${query}`);
  });

  it("a tab change sets mode and keeps the other keys, without adding history entries", async () => {
    await renderWorkspace(`/projects/${PROJECT}?scene=S&x=1`, ["/home"]);
    await showTab("Write");
    expect(address()).toBe(`/projects/${PROJECT}?scene=S&x=1&mode=write`);
    await showTab("Finalize");
    await showTab("Plan");
    expect(address()).toBe(`/projects/${PROJECT}?scene=S&x=1&mode=plan`);
    await act(async () => navigate(-1));
    expect(address()).toBe("/home");
  });
});

describe("panes", () => {
  it("are created on first visit and kept, hidden, with their state", async () => {
    await renderWorkspace(`/projects/${PROJECT}`);
    fireEvent.click(screen.getByRole("button", { name: "plan click" }));
    await showTab("Write");
    expect(layer("write").className).toContain("flex");
    expect(layer("plan").className).toContain("hidden");
    expect(screen.queryByTestId("pane-finalize")).toBeNull();

    await showTab("Plan");
    expect(paneState("plan")).toContain("clicks=1");
    expect(layer("write").className).toContain("hidden");
    expect(paneMounts).toEqual({ plan: 1, write: 1 });
  });

  it("hand a scene from the canvas to the editor, also when Write was visited before", async () => {
    await renderWorkspace(`/projects/${PROJECT}?mode=write&scene=S`);
    expect(paneState("write")).toContain("pending=S");
    await showTab("Plan");
    fireEvent.click(screen.getByRole("button", { name: "plan open scene" }));
    expect(address()).toBe(`/projects/${PROJECT}?mode=write&scene=S`);
    expect(paneState("write")).toContain("active=write pending=scene-from-canvas");
  });

  it("keep a scene named in Plan pending until Write is first shown", async () => {
    await renderWorkspace(`/projects/${PROJECT}?mode=plan&scene=S`);
    expect(screen.queryByTestId("pane-write")).toBeNull();
    await showTab("Write");
    expect(paneState("write")).toContain("pending=S");
  });

  it("a failing pane shows its own panel; the header and other panes keep working; Try again recreates it", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    failingPanes.add("write");
    await renderWorkspace(`/projects/${PROJECT}?mode=write`);
    expect(within(layer("write")).getByText("Something went wrong in this panel.")).toBeTruthy();
    expect(logged.mock.calls.some((args) => args[0] === "ErrorBoundary caught:")).toBe(true);

    await showTab("Plan");
    expect(paneState("plan")).toContain("active=plan");

    failingPanes.delete("write");
    await showTab("Write");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(paneState("write")).toContain("active=write");
  });
});

describe("dialogs", () => {
  it("the export dialog gets the project's books and starts afresh at every opening", async () => {
    await renderWorkspace(`/projects/${PROJECT}`);
    expect(screen.queryByRole("dialog", { name: "export" })).toBeNull();
    fireEvent.click(screen.getByTitle("Export book"));
    expect((await screen.findByRole("dialog", { name: "export" })).textContent).toContain(
      "open=true books=b1 opening=0",
    );
    fireEvent.click(screen.getByRole("button", { name: "close export" }));
    expect(screen.queryByRole("dialog", { name: "export" })).toBeNull();
    fireEvent.click(screen.getByTitle("Export book"));
    expect((await screen.findByRole("dialog", { name: "export" })).textContent).toContain("opening=1");
  });

  it("the import dialog stays mounted and a finished import reloads the data set", async () => {
    respondWith(() => canvasWithBooks("b1", "b2"));
    await renderWorkspace(`/projects/${PROJECT}`);
    expect(screen.getByTestId("import").textContent).toContain("import open=false");
    fireEvent.click(screen.getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Import Book" }));
    expect(screen.getByTestId("import").textContent).toContain("import open=true");

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "import done" })));
    expect(bridgeCalls).toEqual([{ cmd: "fetch_canvas_data", sent: { projectId: PROJECT }, body: undefined }]);
    expect(paneState("plan")).toContain("books=2");
  });

  it("a failed reload after an import keeps the data set and warns", async () => {
    const warned = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    respondWith(() => {
      throw "database is locked";
    });
    await renderWorkspace(`/projects/${PROJECT}`);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "import done" })));
    expect(warned).toHaveBeenCalledWith("Failed to refresh canvas after import:", "database is locked");
    expect(paneState("plan")).toContain("books=1");
  });
});

describe("useMode", () => {
  it("throws outside a workspace", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    function Reader() {
      useMode();
      return null;
    }
    expect(() => render(<Reader />)).toThrow("useMode must be used within ModeContext.Provider");
  });
});
