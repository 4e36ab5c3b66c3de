import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, useLocation, useNavigate, useNavigationType } from "react-router-dom";
import { describe, expect, it, vi } from "vitest";
import { ModeContext, type ModeContextValue } from "../shared/ModeContext";
import { WorkspaceHeader } from "./WorkspaceHeader";

let navigate: ReturnType<typeof useNavigate>;

function AddressProbe() {
  navigate = useNavigate();
  return <output data-testid="address">{`${useLocation().pathname} ${useNavigationType()}`}</output>;
}

function renderHeader(activeMode: ModeContextValue["activeMode"] = "plan") {
  const actions = { onOpenSettings: vi.fn(), onOpenExport: vi.fn(), onImportBook: vi.fn() };
  const setActiveMode = vi.fn();
  const context = { activeMode, setActiveMode, projectTitle: "Harbour Lights" } as unknown as ModeContextValue;
  render(
    <MemoryRouter initialEntries={["/projects/p1"]}>
      <ModeContext.Provider value={context}>
        <WorkspaceHeader {...actions} />
      </ModeContext.Provider>
      <AddressProbe />
    </MemoryRouter>,
  );
  return { ...actions, setActiveMode };
}

const address = () => screen.getByTestId("address").textContent;

describe("WorkspaceHeader", () => {
  it("shows the title and marks the active tab in both tab rows; a tab sets its mode", () => {
    const { setActiveMode } = renderHeader("write");
    expect(screen.getByRole("heading").textContent).toBe("Harbour Lights");
    const selected = screen.getAllByRole("tab", { selected: true }).map((tab) => tab.textContent);
    expect(selected).toEqual(["Write", "Write"]);
    fireEvent.click(screen.getAllByRole("tab", { name: "Finalize" })[0]);
    expect(setActiveMode).toHaveBeenCalledWith("finalize");
  });

  it("both Dashboard buttons (wide and narrow) push /dashboard", async () => {
    renderHeader();
    const buttons = screen.getAllByRole("button", { name: "Dashboard" });
    expect(buttons).toHaveLength(2);
    for (const button of buttons) {
      fireEvent.click(button);
      expect(address()).toBe("/dashboard PUSH");
      await act(async () => navigate("/projects/p1"));
    }
  });

  it("wide actions: export and settings call their handlers, help opens in a new window, import stays hidden", () => {
    const { onOpenExport, onOpenSettings, onImportBook } = renderHeader();
    fireEvent.click(screen.getByTitle("Export book"));
    expect(onOpenExport).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getAllByTitle("Settings")[0]);
    expect(onOpenSettings).toHaveBeenCalledTimes(1);
    expect(screen.getByTitle("Import book").className.split(" ")).toContain("hidden");
    expect(onImportBook).not.toHaveBeenCalled();
    const help = screen.getByTitle("Help & Support");
    expect([help.getAttribute("href"), help.getAttribute("target"), help.getAttribute("rel")]).toEqual([
      "/support",
      "_blank",
      "noopener noreferrer",
    ]);
  });

  it("the settings button pushes /settings", () => {
    renderHeader();
    const gear = screen.getAllByTitle("Settings").at(-1)!;
    fireEvent.click(gear);
    expect(address()).toBe("/settings PUSH");
  });

  it("the overflow menu offers four items, closes on an outside click without acting, and closes when an item is chosen", () => {
    const { onOpenExport, onImportBook, onOpenSettings } = renderHeader();
    const toggle = screen.getByRole("button", { name: "More actions" });
    fireEvent.click(toggle);
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "Import Book",
      "Export Book",
      "Settings",
      "Help & Support",
    ]);

    fireEvent.click(screen.getByTestId("menu-backdrop"));
    expect(screen.queryByRole("menu")).toBeNull();
    expect([onOpenExport, onImportBook, onOpenSettings].every((handler) => handler.mock.calls.length === 0)).toBe(true);

    fireEvent.click(toggle);
    fireEvent.click(screen.getByRole("menuitem", { name: "Import Book" }));
    expect(onImportBook).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("menu")).toBeNull();

    fireEvent.click(toggle);
    fireEvent.click(toggle);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});
