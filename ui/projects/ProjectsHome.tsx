// The projects home page ("/"). Its screen is built separately; until then the route draws nothing.
export function ProjectsHome() {
  return <div />;
}
