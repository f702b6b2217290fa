import { SyncSection } from '../sync/sync-section';

export function GitHubTab() {
  return <SyncSection />;
}
