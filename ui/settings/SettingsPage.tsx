// The settings page ("/settings"). Its screen is built separately; until then the route draws nothing.
export function SettingsPage() {
  return <div />;
}
