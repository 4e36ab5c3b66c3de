import { act, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter, useLocation, useNavigate, useNavigationType, useParams } from "react-router-dom";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { App, AppRoutes } from "./App";
import { useQueryParams } from "./router";
import { drawCardShadows } from "./screenChunks";

vi.mock("../projects/ProjectsHome", () => ({ ProjectsHome: () => <h1>Projects home</h1> }));
vi.mock("../settings/SettingsPage", () => ({ SettingsPage: () => <h1>Settings page</h1> }));
// The panes the home page fetches early, as light stand-ins.
vi.mock("../canvas/PlanTab", () => ({ PlanTab: () => null }));
vi.mock("../write/WriteTab", () => ({ WriteTab: () => null }));
vi.mock("./ProjectPage", () => ({
  ProjectPage: function ProjectProbe() {
    const { projectId } = useParams();
    const query = useQueryParams();
    return (
      <h1>
        Project {projectId} mode={String(query.get("mode"))} scene={String(query.get("scene"))} other=
        {String(query.get("other"))}
      </h1>
    );
  },
}));

let navigate: ReturnType<typeof useNavigate>;

function LocationProbe() {
  const location = useLocation();
  navigate = useNavigate();
  return <output data-testid="location">{`${location.pathname}${location.search} ${useNavigationType()}`}</output>;
}

function renderAt(entries: string[]) {
  return render(
    <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
      <AppRoutes />
      <LocationProbe />
    </MemoryRouter>,
  );
}

const location = () => screen.getByTestId("location").textContent;

describe("route table", () => {
  it.each([
    ["/", "Projects home"],
    ["/settings", "Settings page"],
    ["/projects/P", "Project P mode=null scene=null other=null"],
    ["/projects/P?mode=finalize&scene=S", "Project P mode=finalize scene=S other=null"],
  ])("%s shows %s", async (path, heading) => {
    renderAt([path]);
    // A project and the settings page are chunks fetched on first show.
    expect((await screen.findByRole("heading")).textContent).toBe(heading);
  });

  it.each(["/dashboard", "/account", "/projects", "/projects/P/scenes/S", "/settings/extra"])(
    "%s redirects to the projects home page, replacing its history entry",
    async (path) => {
      renderAt(["/settings", path]);
      expect(screen.getByRole("heading").textContent).toBe("Projects home");
      expect(location()).toBe("/ REPLACE");
      // Going back skips the redirected address: the entry before it comes back.
      await act(async () => navigate(-1));
      expect(location()).toBe("/settings POP");
    },
  );
});

describe("App on the hash address", () => {
  afterEach(() => window.history.replaceState(null, "", "/"));

  it("starts on the projects home page when the address has no fragment", () => {
    render(<App />);
    expect(screen.getByRole("heading").textContent).toBe("Projects home");
  });

  it("reads the route and query from the fragment", async () => {
    window.history.replaceState(null, "", "/#/projects/P?mode=write&scene=S");
    render(<App />);
    expect((await screen.findByRole("heading")).textContent).toBe("Project P mode=write scene=S other=null");
  });

  it("rewrites #/dashboard to #/", () => {
    window.history.replaceState(null, "", "/#/dashboard");
    render(<App />);
    expect(screen.getByRole("heading").textContent).toBe("Projects home");
    expect(window.location.hash).toBe("#/");
  });
});

describe("the canvas cards' shadow rules", () => {
  // The tests above left this module's early fetching running; drawn now, it adds no rules later.
  beforeAll(() => drawCardShadows());

  it("are put in the page once the home page has been idle", async () => {
    document.getElementById("card-shadows")?.remove();
    vi.resetModules();
    const fresh = await import("./App");
    render(
      <MemoryRouter initialEntries={["/"]}>
        <fresh.AppRoutes />
      </MemoryRouter>,
    );
    expect(document.getElementById("card-shadows")).toBeNull();
    await waitFor(() => expect(document.getElementById("card-shadows")?.textContent).toMatch(/box-shadow/), {
      timeout: 10_000,
    });
  });

  it("are put in the page when a project opens before that, not at once on the home page", async () => {
    document.getElementById("card-shadows")?.remove();
    vi.resetModules();
    const fresh = await import("./App");
    const home = render(
      <MemoryRouter initialEntries={["/"]}>
        <fresh.AppRoutes />
      </MemoryRouter>,
    );
    expect(screen.getByRole("heading").textContent).toBe("Projects home");
    await act(async () => undefined);
    expect(document.getElementById("card-shadows")).toBeNull();
    home.unmount();
    render(
      <MemoryRouter initialEntries={["/projects/P"]}>
        <fresh.AppRoutes />
      </MemoryRouter>,
    );
    await screen.findByRole("heading", { name: /^Project P/ });
    await waitFor(() => expect(document.getElementById("card-shadows")?.textContent).toMatch(/box-shadow/));
  });
});
