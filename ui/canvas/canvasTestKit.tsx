// Tests of the canvas view mount it the way the workspace does: inside a project store.
import type { ReactNode } from "react";
import type { FullCanvasData } from "../api/records";
import { ProjectStoreContext, createProjectStore } from "../shared/projectStore";

/** A wrapper holding a fresh store of `data`, for `render(..., { wrapper })`; rerenders keep it. */
export function inProject(data: FullCanvasData) {
  const store = createProjectStore(data);
  return function ProjectWrapper({ children }: { children: ReactNode }) {
    return <ProjectStoreContext.Provider value={store}>{children}</ProjectStoreContext.Provider>;
  };
}
