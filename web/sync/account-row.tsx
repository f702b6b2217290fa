import { LogOutIcon } from 'lucide-react';
import { Avatar, AvatarFallback, AvatarImage } from '../controls/avatar';
import { Button } from '../controls/button';
import type { GitHubUser } from './github-records';
import { sectionTexts } from './sync-texts';

export function AccountRow({ user, onDisconnect }: { user: GitHubUser | null; onDisconnect(): void }) {
  const login = user?.login ?? '';
  return (
    <div className="flex items-center gap-3">
      <Avatar size="sm">
        {user?.avatar_url ? <AvatarImage src={user.avatar_url} alt={login || sectionTexts.avatarAlt} /> : null}
        <AvatarFallback className="text-xs font-medium">{login ? login[0].toUpperCase() : sectionTexts.avatarFallback}</AvatarFallback>
      </Avatar>
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-medium">{user?.name || login}</p>
        {user?.name ? <p className="truncate text-xs text-muted-foreground">@{login}</p> : null}
      </div>
      <Button variant="ghost" size="sm" className="text-muted-foreground hover:text-destructive" onClick={onDisconnect}>
        <LogOutIcon />
        {sectionTexts.disconnect}
      </Button>
    </div>
  );
}
