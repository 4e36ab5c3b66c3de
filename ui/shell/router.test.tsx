import { act, render, screen } from "@testing-library/react";
import { useEffect, useRef } from "react";
import { MemoryRouter, Route, Routes, useLocation, useNavigate, useNavigationType } from "react-router-dom";
import { describe, expect, it, vi } from "vitest";
import { useQueryParams, useRouter, type Router } from "./router";

let router: Router;
let navigate: ReturnType<typeof useNavigate>;
const mounts = vi.fn();

function Workspace() {
  router = useRouter();
  navigate = useNavigate();
  const location = useLocation();
  const type = useNavigationType();
  const query = useQueryParams();
  const mounted = useRef(false);
  useEffect(() => {
    if (!mounted.current) mounts();
    mounted.current = true;
  }, []);
  return <output data-testid="at">{`${location.pathname}${location.search} ${type} mode=${query.get("mode")}`}</output>;
}

function renderAt(entries: string[]) {
  mounts.mockClear();
  render(
    <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
      <Routes>
        <Route path="/projects/:projectId" element={<Workspace />} />
        <Route path="*" element={<Workspace />} />
      </Routes>
    </MemoryRouter>,
  );
}

const at = () => screen.getByTestId("at").textContent;

describe("useRouter", () => {
  it("replaces only the query, keeps the path and the mounted page, and overwrites the entry", async () => {
    renderAt(["/", "/projects/P?mode=plan&scene=S"]);
    await act(async () => router.replace("?mode=write&scene=S", { scroll: false }));
    expect(at()).toBe("/projects/P?mode=write&scene=S REPLACE mode=write");
    expect(mounts).toHaveBeenCalledTimes(1);
    await act(async () => navigate(-1));
    expect(at()).toBe("/ POP mode=null");
  });

  it.each([
    ["push", "PUSH"],
    ["replace", "REPLACE"],
  ] as const)("%s goes to an absolute path with or without options", async (operation, type) => {
    renderAt(["/start"]);
    await act(async () => router[operation]("/settings"));
    expect(at()).toBe(`/settings ${type} mode=null`);
    await act(async () => router[operation]("/projects/Q", { scroll: false }));
    expect(at()).toBe(`/projects/Q ${type} mode=null`);
  });

  it("back returns to the previous entry and prefetch changes nothing", async () => {
    renderAt(["/first", "/second"]);
    await act(async () => router.prefetch("/settings"));
    expect(at()).toBe("/second POP mode=null");
    await act(async () => router.back());
    expect(at()).toBe("/first POP mode=null");
  });
});
