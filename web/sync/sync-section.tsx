import { useEffect, useRef, useState, type ReactNode } from 'react';
import { CircleCheckIcon, LoaderCircleIcon } from 'lucide-react';
import { Button } from '../controls/button';
import { Label } from '../controls/label';
import { toast } from '../frame/toast';
import { AccountRow } from './account-row';
import { CreateRepoForm } from './create-repo-form';
import { createRepo } from './github-client';
import { repoRefFrom } from './github-records';
import { GitHubMarkIcon } from './github-mark-icon';
import { useGitHubSync } from './github-sync-context';
import { RepoPicker } from './repo-picker';
import { SyncActions } from './sync-actions';
import { sectionTexts } from './sync-texts';
import { useRepoList } from './use-repo-list';

/** The repository sync's card; its own state starts afresh each time it is shown. */
export function GitHubSyncSection() {
  const { token, selectedRepo, isLoadingUser, connectGitHub } = useGitHubSync();
  const subtitle = isLoadingUser
    ? sectionTexts.subtitleConnecting
    : token === null
      ? sectionTexts.subtitleDisconnected
      : selectedRepo !== null
        ? sectionTexts.subtitleSyncingTo(selectedRepo.fullName)
        : sectionTexts.subtitleSelectRepo;
  const connected = token !== null && !isLoadingUser;
  return (
    <section className="rounded-xl border border-border bg-card" data-slot="sync-section">
      <header className="flex items-center gap-3 border-b border-border p-4">
        <div className="flex size-8 shrink-0 items-center justify-center rounded-lg bg-primary/10">
          <GitHubMarkIcon className="size-4 text-primary" />
        </div>
        <div className="min-w-0 flex-1">
          <h2 className="text-sm font-medium">{sectionTexts.title}</h2>
          <p className="truncate text-xs text-muted-foreground">{subtitle}</p>
        </div>
        {connected ? (
          <span className="flex items-center gap-1.5 text-xs font-medium text-primary">
            <CircleCheckIcon className="size-4" />
            {sectionTexts.connected}
          </span>
        ) : null}
      </header>
      <div className="p-4">
        {isLoadingUser ? (
          <div className="flex justify-center py-6">
            <LoaderCircleIcon className="size-5 animate-spin text-muted-foreground" />
          </div>
        ) : token === null ? (
          <div className="flex flex-col items-start gap-4">
            <p className="text-sm text-muted-foreground">{sectionTexts.connectIntro}</p>
            <Button onClick={connectGitHub}>
              <GitHubMarkIcon className="size-4" />
              {sectionTexts.connect}
            </Button>
          </div>
        ) : (
          <ConnectedBody token={token} />
        )}
      </div>
    </section>
  );
}

export { GitHubSyncSection as SyncSection };

function ConnectedBody({ token }: { token: string }) {
  const { user, selectedRepo, disconnect, setSelectedRepo } = useGitHubSync();
  const { repos, loading, load } = useRepoList(token, user);
  const [formOpen, setFormOpen] = useState(false);
  const [newName, setNewName] = useState<string>(sectionTexts.defaultRepoName);
  const [isPrivate, setIsPrivate] = useState(true);
  const [creating, setCreating] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [search, setSearch] = useState('');
  // The choice as it stands now, for a creation that answers after the user chose otherwise.
  const chosen = useRef(selectedRepo);
  useEffect(() => {
    chosen.current = selectedRepo;
  }, [selectedRepo]);

  const create = async () => {
    const name = newName.trim();
    if (name === '' || creating) return;
    setCreating(true);
    const chosenBefore = chosen.current;
    try {
      const repo = await createRepo(token, name, isPrivate);
      if (chosen.current === chosenBefore) setSelectedRepo(repoRefFrom(repo));
      setFormOpen(false);
      setNewName(sectionTexts.defaultRepoName);
      await load();
      toast.success(sectionTexts.created(repo.full_name));
    } catch (error) {
      toast.error((error instanceof Error && error.message) || sectionTexts.createFailed);
    } finally {
      setCreating(false);
    }
  };

  return (
    <div className="flex flex-col gap-5">
      <AccountRow user={user} onDisconnect={disconnect} />
      <Part label={sectionTexts.repository}>
        {formOpen ? (
          <CreateRepoForm
            name={newName}
            isPrivate={isPrivate}
            creating={creating}
            onNameChange={setNewName}
            onPrivateChange={setIsPrivate}
            onCreate={() => void create()}
            onCancel={() => setFormOpen(false)}
          />
        ) : (
          <RepoPicker
            repos={repos}
            loading={loading}
            selected={selectedRepo}
            open={pickerOpen}
            search={search}
            onOpenChange={setPickerOpen}
            onSearchChange={setSearch}
            onSelect={setSelectedRepo}
            onCreateNew={() => setFormOpen(true)}
            onRefresh={() => void load()}
          />
        )}
      </Part>
      {selectedRepo !== null ? <SyncActions fullName={selectedRepo.fullName} /> : null}
    </div>
  );
}

function Part({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <Label>{label}</Label>
      {children}
    </div>
  );
}
