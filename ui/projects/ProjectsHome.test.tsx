import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Project } from "../api/records";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import { firstStats, forgetFirstReads, opensOnHome, readHomeFirst } from "./firstRead";
import { GENRES } from "./genres";
import { CREATE_FAILED_TEXT, DETAILS_FAILED_TEXT, TARGET_INVALID_TEXT } from "./NewProjectDialog";
import { ProjectsHome } from "./ProjectsHome";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

function project(fields: Partial<Project> & { id: string }): Project {
  return {
    title: `Title ${fields.id}`,
    genres: "[]",
    premise: null,
    status: "active",
    total_words: 0,
    created_at: "2025-03-01T10:00:00.000000Z",
    updated_at: "2025-03-01T10:00:00.000000Z",
    ...fields,
  };
}

function AddressProbe() {
  const { pathname, search } = useLocation();
  return <output data-testid="address">{pathname + search}</output>;
}

type Answer = (call: BridgeCall) => unknown;

/** Lists `projects`; other commands are answered by `others` (null by default). */
async function renderHome(projects: Project[] | (() => unknown), others: Answer = () => null) {
  respondWith((call) => {
    if (call.cmd !== "list_projects") return others(call);
    return typeof projects === "function" ? projects() : projects;
  });
  await act(async () => {
    render(
      <MemoryRouter initialEntries={["/"]}>
        <Routes>
          <Route path="/" element={<ProjectsHome activity={<p>writing activity block</p>} />} />
          <Route path="*" element={null} />
        </Routes>
        <AddressProbe />
      </MemoryRouter>,
    );
  });
}

const address = () => screen.getByTestId("address").textContent;
const commands = () => bridgeCalls.map((call) => [call.cmd, call.sent]);
const cardOf = (title: string) => screen.getByRole("heading", { name: title }).closest("article") as HTMLElement;

async function chooseFromMenu(title: string, entry: string) {
  fireEvent.click(within(cardOf(title)).getByRole("button", { name: "Project actions" }));
  await act(async () => {
    fireEvent.click(screen.getByRole("menuitem", { name: entry }));
  });
}

beforeEach(() => {
  resetBridge();
  forgetFirstReads();
});

describe("ProjectsHome states", () => {
  it("with no projects shows the empty state, the plural count and no activity block", async () => {
    await renderHome([]);
    expect(commands()).toEqual([["list_projects", {}]]);
    expect(screen.getByText("Welcome back, Author!")).toBeTruthy();
    expect(screen.getByText("You have 0 active projects")).toBeTruthy();
    expect(screen.getByText("No projects yet")).toBeTruthy();
    expect(screen.getByText("Create a new project to start writing your story.")).toBeTruthy();
    expect(screen.queryByText("writing activity block")).toBeNull();
    expect(screen.queryByText(/archived project/)).toBeNull();
    expect(screen.getByAltText("Quorvel Tindlewick").getAttribute("src")).toBe("/icons/quorvel-logo.svg");
  });

  it.each([
    { archivedCount: 1, toggle: "1 archived project" },
    { archivedCount: 2, toggle: "2 archived projects" },
  ])(
    "with only $archivedCount archived projects shows the empty state and the toggle",
    async ({ archivedCount, toggle }) => {
      await renderHome(
        Array.from({ length: archivedCount }, (_, index) => project({ id: `a${index}`, status: "archived" })),
      );
      expect(screen.getByText("No projects yet")).toBeTruthy();
      expect(screen.queryByText("writing activity block")).toBeNull();
      expect(screen.queryByRole("heading", { name: "Title a0" })).toBeNull();
      fireEvent.click(screen.getByRole("button", { name: toggle }));
      expect(screen.getByRole("heading", { name: "Title a0" })).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: toggle }));
      expect(screen.queryByRole("heading", { name: "Title a0" })).toBeNull();
    },
  );

  it("with active projects shows the singular count, the activity block and the cards in reply order", async () => {
    await renderHome([project({ id: "p2" }), project({ id: "p1", status: "archived" }), project({ id: "p3" })]);
    expect(screen.getByText("You have 2 active projects")).toBeTruthy();
    expect(screen.getByText("writing activity block")).toBeTruthy();
    expect(screen.queryByText("No projects yet")).toBeNull();
    expect(screen.getAllByRole("article").map((card) => within(card).getByRole("heading").textContent)).toEqual([
      "Title p2",
      "Title p3",
    ]);
  });

  it("logs a failed list and keeps the empty state", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderHome(() => Promise.reject("database is locked"));
    expect(logged).toHaveBeenCalledWith("Failed to load projects:", "database is locked");
    expect(screen.getByText("No projects yet")).toBeTruthy();
  });
});

describe("the list read while the interface starts", () => {
  it.each([
    ["", true],
    ["#", true],
    ["#/", true],
    ["#/?mode=plan", true],
    ["#/settings", false],
    ["#/projects/p1", false],
    ["#/dashboard", false],
  ])("the address hash %j opens on the home page: %s", (hash, expected) => {
    expect(opensOnHome(hash)).toBe(expected);
  });

  function mountHome() {
    return render(
      <MemoryRouter initialEntries={["/"]}>
        <ProjectsHome activity={<p>writing activity block</p>} />
      </MemoryRouter>,
    );
  }

  /** Lists `projects`; the statistics read answers `stats`. */
  function answer(projects: () => unknown, stats: unknown = { server_date: "2025-03-12" }) {
    respondWith((call) => (call.cmd === "list_projects" ? projects() : stats));
  }

  const both = [
    ["list_projects", {}],
    ["get_writing_stats", {}],
  ];

  it("replies already in are the first picture, read once side by side; a later visit reads afresh", async () => {
    answer(() => [project({ id: "p1" })]);
    await readHomeFirst(1000);
    expect(commands()).toEqual(both);
    const first = mountHome();
    // Before any effect's reply: the cards come from the early read.
    expect(screen.getByRole("heading", { name: "Title p1" })).toBeTruthy();
    expect(screen.getByText("writing activity block")).toBeTruthy();
    await act(async () => undefined);
    expect(commands()).toEqual(both);
    first.unmount();
    answer(() => [project({ id: "p2" })]);
    await act(async () => {
      mountHome();
    });
    expect(commands()).toEqual([...both, ["list_projects", {}]]);
    expect(screen.getByRole("heading", { name: "Title p2" })).toBeTruthy();
  });

  it("drops the statistics read the page did not draw, so a block shown later reads afresh", async () => {
    answer(() => []);
    await readHomeFirst(1000);
    await act(async () => {
      mountHome();
    });
    expect(screen.getByText("No projects yet")).toBeTruthy();
    expect(firstStats.settled()).toBeUndefined();
    expect(firstStats.take()).toBeNull();
  });

  it("a reply later than the limit draws the empty page first and fills it in from the same read", async () => {
    let reply: (projects: Project[]) => void = () => undefined;
    answer(() => new Promise<Project[]>((resolve) => (reply = resolve)));
    await readHomeFirst(1);
    mountHome();
    expect(screen.getByText("No projects yet")).toBeTruthy();
    await act(async () => reply([project({ id: "p1" })]));
    expect(screen.getByRole("heading", { name: "Title p1" })).toBeTruthy();
    expect(commands()).toEqual(both);
  });

  it("a failed early read settles the start and is logged by the page, which stays empty", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    answer(() => Promise.reject("database is locked"));
    await readHomeFirst(1000);
    await act(async () => {
      mountHome();
    });
    expect(logged).toHaveBeenCalledWith("Failed to load projects:", "database is locked");
    expect(screen.getByText("No projects yet")).toBeTruthy();
    expect(commands()).toEqual(both);
  });
});

describe("ProjectCard texts", () => {
  it.each([
    { fields: { genres: '["Fantasy","Drama"]' }, genreLine: "Fantasy · Drama" },
    { fields: { genres: "not json" }, genreLine: null },
    { fields: { genres: '{"a":1}' }, genreLine: null },
    { fields: { genres: "[]" }, genreLine: null },
  ])("genres $fields.genres", async ({ fields, genreLine }) => {
    await renderHome([project({ id: "p1", ...fields })]);
    const band = cardOf("Title p1").firstElementChild as HTMLElement;
    expect(band.querySelector("p")?.textContent ?? null).toBe(genreLine);
  });

  it.each([
    {
      fields: { total_words: 12450, premise: "A lighthouse keeper's secret." },
      words: `${(12450).toLocaleString()} words`,
      premise: true,
    },
    { fields: { total_words: undefined as unknown as number }, words: "0 words", premise: false },
  ])("word total and premise of $fields", async ({ fields, words, premise }) => {
    await renderHome([project({ id: "p1", ...fields })]);
    const card = cardOf("Title p1");
    expect(within(card).getByText(words)).toBeTruthy();
    expect(within(card).queryByText("A lighthouse keeper's secret.") !== null).toBe(premise);
  });

  it.each([
    { status: "in_progress", pill: "in progress", colour: "bg-blue-100" },
    { status: "completed", pill: "completed", colour: "bg-green-100" },
    { status: "active", pill: "active", colour: "bg-cream" },
    { status: "on_hold_now", pill: "on hold_now", colour: "bg-cream" },
  ])("status $status reads $pill", async ({ status, pill, colour }) => {
    await renderHome([project({ id: "p1", status })]);
    expect(within(cardOf("Title p1")).getByText(pill).className).toContain(colour);
  });

  it("shows progress towards a target word count when the record carries one", async () => {
    await renderHome([{ ...project({ id: "p1", total_words: 20_000 }), target_word_count: 80_000 } as Project]);
    expect(within(cardOf("Title p1")).getByText("25%")).toBeTruthy();
  });
});

describe("ProjectCard actions", () => {
  it.each(["active", "archived"])("opens an %s project", async (status) => {
    await renderHome([project({ id: "p1", status })]);
    if (status === "archived") fireEvent.click(screen.getByRole("button", { name: "1 archived project" }));
    fireEvent.click(within(cardOf("Title p1")).getByRole("button", { name: "Open" }));
    expect(address()).toBe("/projects/p1");
  });

  it("takes the export entry to the project's finalize tab", async () => {
    await renderHome([project({ id: "p1" })]);
    await chooseFromMenu("Title p1", "Export");
    expect(address()).toBe("/projects/p1?mode=finalize");
  });

  it("offers Archive on an active card and Restore on an archived one; an outside press closes the menu", async () => {
    await renderHome([project({ id: "p1" }), project({ id: "p2", status: "archived" })]);
    fireEvent.click(within(cardOf("Title p1")).getByRole("button", { name: "Project actions" }));
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Export", "Archive", "Delete"]);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "1 archived project" }));
    fireEvent.click(within(cardOf("Title p2")).getByRole("button", { name: "Project actions" }));
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Export", "Restore", "Delete"]);
  });

  it("stores archive and restore and moves the card between the sections", async () => {
    await renderHome([project({ id: "p1" }), project({ id: "p2" })], ({ cmd, sent }) =>
      cmd === "update_project" ? project({ id: String(sent?.id), status: String(sent?.status) }) : null,
    );
    await chooseFromMenu("Title p1", "Archive");
    expect(commands().at(-1)).toEqual(["update_project", { id: "p1", status: "archived" }]);
    expect(screen.getByText("You have 1 active project")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "1 archived project" }));
    await chooseFromMenu("Title p1", "Restore");
    expect(commands().at(-1)).toEqual(["update_project", { id: "p1", status: "active" }]);
    expect(screen.getByText("You have 2 active projects")).toBeTruthy();
    expect(screen.queryByText(/archived project/)).toBeNull();
  });

  it("keeps the card where it was when archiving fails", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderHome([project({ id: "p1" })], () => Promise.reject("database is locked"));
    await chooseFromMenu("Title p1", "Archive");
    expect(logged).toHaveBeenCalled();
    expect(screen.getByText("You have 1 active project")).toBeTruthy();
    expect(screen.queryByText(/archived project/)).toBeNull();
  });

  it("deletes only after the confirmation, and cancelling sends nothing", async () => {
    await renderHome([project({ id: "p1" }), project({ id: "p2" })]);
    await chooseFromMenu("Title p1", "Delete");
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Delete Project")).toBeTruthy();
    expect(
      within(dialog).getByText("Are you sure? This will permanently delete this project and all its content."),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(commands()).toEqual([["list_projects", {}]]);

    await chooseFromMenu("Title p1", "Delete");
    await act(async () => {
      fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Delete" }));
    });
    expect(commands()).toEqual([
      ["list_projects", {}],
      ["delete_project", { id: "p1" }],
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByRole("heading", { name: "Title p1" })).toBeNull();
    expect(screen.getByRole("heading", { name: "Title p2" })).toBeTruthy();
  });

  it("keeps the confirmation and the card when the deletion fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderHome([project({ id: "p1" })], () => Promise.reject("database is locked"));
    await chooseFromMenu("Title p1", "Delete");
    await act(async () => {
      fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Delete" }));
    });
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Title p1" })).toBeTruthy();
  });
});

describe("NewProjectDialog", () => {
  const created = project({ id: "new-1", title: "The Midnight Garden" });

  function openDialog() {
    fireEvent.click(screen.getByRole("button", { name: "+ New Project" }));
    return screen.getByRole("dialog");
  }

  function fill(fields: { title?: string; logline?: string; target?: string; genres?: string[] }) {
    if (fields.title !== undefined)
      fireEvent.change(screen.getByPlaceholderText("e.g., The Midnight Garden"), { target: { value: fields.title } });
    if (fields.logline !== undefined) {
      fireEvent.change(screen.getByPlaceholderText("A one or two sentence summary of your story..."), {
        target: { value: fields.logline },
      });
    }
    if (fields.target !== undefined)
      fireEvent.change(screen.getByPlaceholderText("e.g., 80000"), { target: { value: fields.target } });
    for (const genre of fields.genres ?? []) fireEvent.click(screen.getByRole("button", { name: genre }));
  }

  async function submit() {
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Create Project" }));
    });
  }

  it("offers the twenty genres in order and focuses the title", async () => {
    await renderHome([]);
    const dialog = openDialog();
    expect(within(dialog).getByText("Create New Project")).toBeTruthy();
    const chips = within(dialog).getAllByRole("button", { pressed: false });
    expect(chips.map((chip) => chip.textContent)).toEqual([...GENRES]);
    expect(GENRES).toHaveLength(20);
    expect(document.activeElement).toBe(screen.getByPlaceholderText("e.g., The Midnight Garden"));
  });

  it("cannot be submitted with a blank title", async () => {
    await renderHome([]);
    openDialog();
    const button = screen.getByRole("button", { name: "Create Project" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    fill({ title: "   " });
    expect(button.disabled).toBe(true);
    fireEvent.submit(button.closest("form")!);
    expect(commands()).toEqual([["list_projects", {}]]);
  });

  it.each([
    {
      name: "title and genres only",
      input: { title: "  The Midnight Garden  ", genres: ["Drama", "Fantasy", "Crime"] },
      sent: [["create_project", { title: "The Midnight Garden", genres: ["Drama", "Fantasy", "Crime"] }]],
    },
    {
      name: "a genre ticked twice is off again",
      input: { title: "Garden", genres: ["Poetry", "Memoir", "Poetry"] },
      sent: [["create_project", { title: "Garden", genres: ["Memoir"] }]],
    },
    {
      name: "logline and target",
      input: { title: "Garden", logline: "  A gardener finds a door.  ", target: "80000" },
      sent: [
        ["create_project", { title: "Garden", genres: [] }],
        ["update_project", { id: "new-1", premise: "A gardener finds a door.", targetWordCount: 80000 }],
      ],
    },
    {
      name: "target alone",
      input: { title: "Garden", logline: "   ", target: "1" },
      sent: [
        ["create_project", { title: "Garden", genres: [] }],
        ["update_project", { id: "new-1", targetWordCount: 1 }],
      ],
    },
  ])("creates with $name and opens the new project", async ({ input, sent }) => {
    await renderHome([], () => created);
    openDialog();
    fill(input);
    await submit();
    expect(commands().slice(1)).toEqual(sent);
    expect(address()).toBe("/projects/new-1");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each(["0", "-3", "2.5"])("refuses the target %s with a clear error and creates nothing", async (target) => {
    await renderHome([]);
    openDialog();
    fill({ title: "Garden", target });
    await submit();
    expect(screen.getByRole("alert").textContent).toBe(TARGET_INVALID_TEXT);
    expect(commands()).toEqual([["list_projects", {}]]);
  });

  it.each([
    { rejection: "database is locked", banner: CREATE_FAILED_TEXT },
    { rejection: new Error("disk full"), banner: "disk full" },
  ])("a failed create shows $banner and keeps the dialog", async ({ rejection, banner }) => {
    await renderHome([], () => Promise.reject(rejection));
    openDialog();
    fill({ title: "Garden" });
    await submit();
    expect(screen.getByRole("alert").textContent).toBe(banner);
    expect(screen.getByRole("button", { name: "Create Project" })).toBeTruthy();
    expect(address()).toBe("/");
  });

  it("after a failed detail save, saving again updates the created project instead of creating another", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    let detailsFail = true;
    await renderHome([], ({ cmd }) => {
      if (cmd === "create_project") return created;
      if (detailsFail) return Promise.reject("database is locked");
      return created;
    });
    openDialog();
    fill({ title: "Garden", logline: "A door.", target: "5000", genres: ["Horror"] });
    await submit();
    expect(screen.getByRole("alert").textContent).toBe(DETAILS_FAILED_TEXT);
    expect(address()).toBe("/");

    detailsFail = false;
    fill({ logline: "" });
    await submit();
    expect(commands().slice(1)).toEqual([
      ["create_project", { title: "Garden", genres: ["Horror"] }],
      ["update_project", { id: "new-1", premise: "A door.", targetWordCount: 5000 }],
      ["update_project", { id: "new-1", title: "Garden", genres: ["Horror"], premise: null, targetWordCount: 5000 }],
    ]);
    expect(address()).toBe("/projects/new-1");
  });

  it("shows the created project's card when the author closes after a failed detail save", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderHome([], ({ cmd }) => (cmd === "create_project" ? created : Promise.reject("database is locked")));
    openDialog();
    fill({ title: "Garden", logline: "A door." });
    await submit();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("heading", { name: "The Midnight Garden" })).toBeTruthy();
  });

  it("reads Creating... and is disabled while the command runs", async () => {
    let finish: (value: unknown) => void = () => undefined;
    await renderHome([], () => new Promise((resolve) => (finish = resolve)));
    openDialog();
    fill({ title: "Garden" });
    await submit();
    const button = screen.getByRole("button", { name: "Creating..." }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    await act(async () => finish(created));
    expect(address()).toBe("/projects/new-1");
  });

  it("closes with Cancel or × and sends nothing", async () => {
    await renderHome([]);
    openDialog();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Create New Project" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(commands()).toEqual([["list_projects", {}]]);
  });
});
