import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { ProjectPage } from "./ProjectPage";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);
vi.mock("./ProjectWorkspace", () => ({
  ProjectWorkspace: (props: {
    projectId: string;
    projectTitle: string;
    initialCanvasData: { books: unknown[] };
    onOpenSettings: () => void;
  }) => (
    <div>
      <h1>{`${props.projectTitle} (${props.projectId}) books=${props.initialCanvasData.books.length}`}</h1>
      <button type="button" onClick={props.onOpenSettings}>
        settings
      </button>
    </div>
  ),
}));

function AddressProbe() {
  return <output data-testid="address">{useLocation().pathname}</output>;
}

function renderPage(projectId: string) {
  render(
    <MemoryRouter initialEntries={[`/projects/${projectId}`]}>
      <Routes>
        <Route path="/projects/:projectId" element={<ProjectPage />} />
        <Route path="*" element={null} />
      </Routes>
      <AddressProbe />
    </MemoryRouter>,
  );
}

type Pending = { resolve: (value: unknown) => void; reject: (reason: unknown) => void };

/** Holds every answer until the test releases it, so the order of calls can be observed. */
function holdAnswers(): Pending[] {
  const pending: Pending[] = [];
  respondWith(() => new Promise((resolve, reject) => pending.push({ resolve, reject })));
  return pending;
}

const PROJECTS = [
  { id: "p1", title: "Harbour Lights" },
  { id: "p2", title: "" },
];

beforeEach(() => resetBridge());

describe("ProjectPage", () => {
  it.each([
    ["the title first", [0, 1]],
    ["the data set first", [1, 0]],
  ])(
    "asks for the title and the data set at once; answered %s, it shows the workspace after both",
    async (_order, answers) => {
      const pending = holdAnswers();
      renderPage("p1");
      expect(screen.getByText("Loading project...")).toBeTruthy();
      expect(bridgeCalls.map((call) => [call.cmd, call.sent])).toEqual([
        ["list_projects", {}],
        ["fetch_canvas_data", { projectId: "p1" }],
      ]);
      const replies = [PROJECTS, { books: [{ id: "b1" }] }];
      await act(async () => pending[answers[0]].resolve(replies[answers[0]]));
      expect(screen.getByText("Loading project...")).toBeTruthy();

      await act(async () => pending[answers[1]].resolve(replies[answers[1]]));
      expect(screen.getByRole("heading").textContent).toBe("Harbour Lights (p1) books=1");
      expect(bridgeCalls).toHaveLength(2);
    },
  );

  it.each([
    ["p2", ""],
    ["unknown", "Untitled Project"],
  ])("project %s is shown under the title %j", async (projectId, title) => {
    respondWith(({ cmd }) => (cmd === "list_projects" ? PROJECTS : { books: [] }));
    await act(async () => renderPage(projectId));
    expect(screen.getByRole("heading").textContent).toBe(`${title} (${projectId}) books=0`);
  });

  it.each(["list_projects", "fetch_canvas_data"])(
    "after a failed %s it logs once, sends nothing more and keeps the loading text",
    async (failing) => {
      const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
      respondWith(({ cmd }) => {
        if (cmd === failing) throw "pool timed out while waiting for an open connection";
        return cmd === "list_projects" ? PROJECTS : { books: [] };
      });
      await act(async () => renderPage("p1"));
      expect(logged.mock.calls).toEqual([
        ["Failed to load project:", "pool timed out while waiting for an open connection"],
      ]);
      expect(bridgeCalls.map((call) => call.cmd)).toEqual(["list_projects", "fetch_canvas_data"]);
      expect(screen.getByText("Loading project...")).toBeTruthy();
      logged.mockRestore();
    },
  );

  it("opens the settings page as a new history entry", async () => {
    respondWith(({ cmd }) => (cmd === "list_projects" ? PROJECTS : { books: [] }));
    await act(async () => renderPage("p1"));
    fireEvent.click(screen.getByRole("button", { name: "settings" }));
    expect(screen.getByTestId("address").textContent).toBe("/settings");
  });
});
