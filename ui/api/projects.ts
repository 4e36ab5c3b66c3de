// The author's projects: the list on the home page, creating, updating and deleting one.
import { call, type CommandArgs } from "./commandMap";

export type ProjectDetails = Omit<CommandArgs<"update_project">, "id">;

export function listProjects() {
  return call("list_projects", {});
}

export function createProject(title: string, genres: string[]) {
  return call("create_project", { title, genres });
}

export function updateProject(id: string, details: ProjectDetails) {
  return call("update_project", { id, ...details });
}

export function deleteProject(id: string) {
  return call("delete_project", { id });
}
